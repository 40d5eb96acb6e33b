// Directory search: a snapshot of the matching entries taken at FindFirst, in case-insensitive
// name order, filtered by DOS's attribute-mask rules.
#include <sys/stat.h>

#include <algorithm>

#include "platform/dos/dos.h"
#include "platform/dos/names.h"
#include "platform/dos/resolve.h"

namespace {

struct Match {
  std::string dosName;
  std::string hostName;
  SearchRec::Entry entry;
};

std::uint32_t SizeOf(const struct stat& status) {
  if (S_ISDIR(status.st_mode) || status.st_size < 0) return 0;
  return status.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<std::uint32_t>(status.st_size);
}

std::uint32_t TimeOf(const struct stat& status) {
  return PackDosTime({status.st_mtim.tv_sec, static_cast<std::int32_t>(status.st_mtim.tv_nsec)});
}

// Hidden, system and directory entries are found only when the mask asks for them; the mask's
// read-only and archive bits do not matter.
bool MaskAdmits(std::uint8_t attr, std::uint8_t mask) {
  constexpr std::uint8_t Exclusive = DosAttr::Hidden | DosAttr::System | DosAttr::Directory;
  return (attr & Exclusive & ~mask) == 0;
}

// The status and attributes of one directory entry; a link that leaves the drive counts as a
// plain file, none of whose target's properties are shown.
bool DescribeEntry(const std::string& path, std::string_view hostName, const Drive& drive,
                   SearchRec::Entry& entry) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return false;
  if (S_ISLNK(status.st_mode)) {
    auto real = RealPath(path);
    bool inside = real && IsWithinRoot(drive.root, *real);
    struct stat target;
    if (inside && stat(path.c_str(), &target) == 0) {
      status = target;
    } else {
      entry.attr = DosAttr::Archive;
      if (!hostName.empty() && hostName[0] == '.') entry.attr |= DosAttr::Hidden;
      entry.time = TimeOf(status);
      entry.size = 0;
      entry.fullSize = entry.diskBytes = 0;
      entry.regularFile = false;
      return true;
    }
  }
  entry.attr = AttributesOf(path, status, hostName, drive.kind);
  entry.time = TimeOf(status);
  entry.size = SizeOf(status);
  entry.regularFile = S_ISREG(status.st_mode);
  entry.fullSize = entry.regularFile ? static_cast<std::uint64_t>(status.st_size) : 0;
  entry.diskBytes = entry.regularFile ? static_cast<std::uint64_t>(status.st_blocks) * 512 : 0;
  return true;
}

// A search pattern cut into the directory to search and the name pattern for its entries.
struct SplitPattern {
  std::string directoryPath;
  std::string_view namePattern;
};

SplitPattern SplitSearchPattern(std::string_view pattern) {
  std::size_t drivePart = pattern.size() >= 2 && pattern[1] == ':' ? 2 : 0;
  std::size_t separator = pattern.find_last_of("\\/");
  if (separator == std::string_view::npos || separator < drivePart) {
    return {drivePart ? std::string(pattern.substr(0, drivePart)) : std::string(1, '.'),
            pattern.substr(drivePart)};
  }
  return {std::string(pattern.substr(0, separator == drivePart ? separator + 1 : separator)),
          pattern.substr(separator + 1)};
}

// "." and ".." lead the entries of every directory but a root, as on DOS.
void AddDotEntries(const ResolvedPath& directory, std::string_view namePattern, std::uint8_t mask,
                   std::vector<SearchRec::Entry>& pending) {
  if (directory.isRoot || !(mask & DosAttr::Directory)) return;
  if (MatchesPattern(".", namePattern))
    pending.push_back({DosAttr::Directory, TimeOf(directory.status), 0, ".", 0, 0, false});
  if (!MatchesPattern("..", namePattern)) return;
  // The parent is looked at only for a pattern that takes it: most searches name a file.
  struct stat parent;
  if (stat(directory.parent.c_str(), &parent) != 0) parent = directory.status;
  pending.push_back({DosAttr::Directory, TimeOf(parent), 0, "..", 0, 0, false});
}

// The host entries whose DOS names match and whose attributes the mask admits, in
// case-insensitive name order (ties by exact name, then by host name).
std::vector<Match> MatchingEntries(const ResolvedPath& directory,
                                   const std::vector<std::string>& hostNames,
                                   std::string_view namePattern, std::uint8_t mask) {
  std::vector<Match> matches;
  for (const auto& hostName : hostNames) {
    std::string dosName = HostNameToDos(hostName);
    if (dosName.size() > 255 || !MatchesPattern(dosName, namePattern)) continue;
    SearchRec::Entry entry{};
    if (!DescribeEntry(JoinHost(directory.target, hostName), hostName, *directory.drive, entry))
      continue;  // removed meanwhile
    if (!MaskAdmits(entry.attr, mask)) continue;
    entry.name = dosName;
    matches.push_back({std::move(dosName), hostName, entry});
  }
  std::sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
    int order = CompareNamesIgnoringCase(a.dosName, b.dosName);
    if (order != 0) return order < 0;
    if (a.dosName != b.dosName) return a.dosName < b.dosName;
    return a.hostName < b.hostName;
  });
  return matches;
}

void Deliver(SearchRec& search) {
  const SearchRec::Entry& entry = search.pending[search.next++];
  search.Attr = entry.attr;
  search.Time = entry.time;
  search.Size = entry.size;
  search.Name = entry.name;
  search.FullSize = entry.fullSize;
  search.DiskBytes = entry.diskBytes;
  search.RegularFile = entry.regularFile;
}

}  // namespace

int Dos::FindFirst(std::string_view pattern, std::uint8_t mask, SearchRec& search) {
  search.pending.clear();
  search.next = 0;
  if (pattern.size() > 255) return DosError::PathNotFound;
  const SplitPattern split = SplitSearchPattern(pattern);

  ResolvedPath directory;
  if (int error = Resolve(split.directoryPath, directory)) return error;
  if (!directory.exists || !S_ISDIR(directory.status.st_mode)) return DosError::PathNotFound;
  // A mask of exactly the volume bit asks for the volume label alone; the drives have none.
  if (split.namePattern.empty() || mask == DosAttr::VolumeId) return DosError::NoMoreFiles;

  int errorNumber = 0;
  std::vector<std::string> names;
  // A name without wildcards takes only the entries of that name from the listing kept of the
  // directory: a test for a file's existence stays cheap in a large directory.
  const std::string_view name = split.namePattern;
  if (name.find_first_of("*?") == std::string_view::npos && name != "." && name != "..") {
    auto named = listings_->EntriesNamed(directory.target, name, errorNumber, &directory.status);
    if (!named) return DosErrorFromErrno(errorNumber, directory.drive->kind, DosOperation::Lookup);
    if (named->empty()) return DosError::NoMoreFiles;
    names = std::move(*named);
  } else if (!ListHostDirectory(directory.target, names, errorNumber)) {
    return DosErrorFromErrno(errorNumber, directory.drive->kind, DosOperation::Lookup);
  }

  AddDotEntries(directory, split.namePattern, mask, search.pending);
  for (auto& match : MatchingEntries(directory, names, split.namePattern, mask))
    search.pending.push_back(std::move(match.entry));

  if (search.pending.empty()) return DosError::NoMoreFiles;
  Deliver(search);
  return DosError::None;
}

int Dos::FindNext(SearchRec& search) {
  if (search.next >= search.pending.size()) return DosError::NoMoreFiles;
  Deliver(search);
  return DosError::None;
}
