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
      return true;
    }
  }
  entry.attr = AttributesOf(path, status, hostName, drive.kind);
  entry.time = TimeOf(status);
  entry.size = SizeOf(status);
  return true;
}

void Deliver(SearchRec& search) {
  const SearchRec::Entry& entry = search.pending[search.next++];
  search.Attr = entry.attr;
  search.Time = entry.time;
  search.Size = entry.size;
  search.Name = entry.name;
}

}  // namespace

int Dos::FindFirst(std::string_view pattern, std::uint8_t mask, SearchRec& search) {
  search.pending.clear();
  search.next = 0;
  if (pattern.size() > 255) return DosError::PathNotFound;
  std::size_t drivePart = pattern.size() >= 2 && pattern[1] == ':' ? 2 : 0;
  std::size_t separator = pattern.find_last_of("\\/");
  std::string directoryPath;
  std::string_view namePattern;
  if (separator == std::string_view::npos || separator < drivePart) {
    directoryPath = drivePart ? std::string(pattern.substr(0, drivePart)) : std::string(1, '.');
    namePattern = pattern.substr(drivePart);
  } else {
    directoryPath =
        std::string(pattern.substr(0, separator == drivePart ? separator + 1 : separator));
    namePattern = pattern.substr(separator + 1);
  }

  ResolvedPath directory;
  if (int error = Resolve(directoryPath, directory)) return error;
  if (!directory.exists || !S_ISDIR(directory.status.st_mode)) return DosError::PathNotFound;
  // A mask of exactly the volume bit asks for the volume label alone; the drives have none.
  if (namePattern.empty() || mask == DosAttr::VolumeId) return DosError::NoMoreFiles;

  int errorNumber = 0;
  // A name without wildcards that names nothing needs no listing of the whole directory: a test
  // for a file's existence stays cheap in a large directory.
  if (namePattern.find_first_of("*?") == std::string_view::npos && namePattern != "." &&
      namePattern != ".." && !FindHostEntry(directory.target, namePattern, errorNumber)) {
    if (errorNumber != 0)
      return DosErrorFromErrno(errorNumber, directory.drive->kind, DosOperation::Lookup);
    return DosError::NoMoreFiles;
  }

  std::vector<std::string> names;
  if (!ListHostDirectory(directory.target, names, errorNumber))
    return DosErrorFromErrno(errorNumber, directory.drive->kind, DosOperation::Lookup);

  // "." and ".." lead the entries of every directory but a root, as on DOS.
  if (!directory.isRoot && (mask & DosAttr::Directory)) {
    struct stat parent;
    if (stat(directory.parent.c_str(), &parent) != 0) parent = directory.status;
    const std::pair<const char*, const struct stat*> dots[] = {{".", &directory.status},
                                                               {"..", &parent}};
    for (const auto& [name, status] : dots) {
      if (!MatchesPattern(name, namePattern)) continue;
      search.pending.push_back({DosAttr::Directory, TimeOf(*status), 0, name});
    }
  }

  std::vector<Match> matches;
  for (const auto& hostName : names) {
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
  for (const auto& match : matches) search.pending.push_back(match.entry);

  if (search.pending.empty()) return DosError::NoMoreFiles;
  Deliver(search);
  return DosError::None;
}

int Dos::FindNext(SearchRec& search) {
  if (search.next >= search.pending.size()) return DosError::NoMoreFiles;
  Deliver(search);
  return DosError::None;
}
