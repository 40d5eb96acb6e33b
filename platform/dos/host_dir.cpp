// Host directories as the DOS layer sees them.
#include "platform/dos/host_dir.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <unordered_map>

#include "platform/dos/names.h"

std::optional<std::string> RealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return std::nullopt;
  std::string result(real);
  std::free(real);
  return result;
}

bool IsWithinRoot(const std::string& root, const std::string& path) {
  if (root.empty()) return false;  // a drive without a medium holds nothing
  if (root == "/") return !path.empty() && path[0] == '/';
  return path.size() >= root.size() && path.compare(0, root.size(), root) == 0 &&
         (path.size() == root.size() || path[root.size()] == '/');
}

std::string JoinHost(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

ListedDirectory* HostListings::KeptListingOf(const std::string& directory) {
  for (ListedDirectory& listed : kept_)
    if (!listed.path.empty() && listed.path == directory) return &listed;
  return nullptr;
}

ListedDirectory& HostListings::ListingToReplace() {
  ListedDirectory* oldest = &kept_[0];
  for (ListedDirectory& listed : kept_) {
    if (listed.path.empty()) return listed;
    if (listed.lastUse < oldest->lastUse) oldest = &listed;
  }
  return *oldest;
}

ListedDirectory* HostListings::Checked(ListedDirectory& listed) {
  listed.lastUse = ++uses_;
  justChecked_ = &listed;
  return &listed;
}

namespace {

// Printable ASCII names without a "%" are their own DOS form, so most names need no
// conversion.
std::string DosFormOf(const std::string& hostName) {
  bool ownForm = std::all_of(hostName.begin(), hostName.end(), [](char c) {
    return c >= 0x20 && c <= 0x7E && c != '\\' && c != NameEscape;
  });
  return ownForm ? hostName : HostNameToDos(hostName);
}

// The key under which names that match without regard to case meet.
std::string UpperForm(std::string_view dosName) {
  std::string upper(dosName);
  for (char& c : upper) c = static_cast<char>(Cp437Upper(static_cast<std::uint8_t>(c)));
  return upper;
}

void IndexName(ListedDirectory& listed, std::size_t position) {
  listed.byUpperForm.emplace(UpperForm(DosFormOf(listed.names[position])), position);
}

void IndexListing(ListedDirectory& listed) {
  listed.byUpperForm.clear();
  listed.byUpperForm.reserve(listed.names.size());
  for (std::size_t i = 0; i < listed.names.size(); ++i) IndexName(listed, i);
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Where directory times come from a coarse clock (file systems on older kernels, ramfs), a change
// another program makes in the same clock tick as the last reading leaves them as they were: a
// kept listing is therefore read again once it is this old, so that such a change is missed for
// no longer than this.
constexpr std::chrono::milliseconds LongestListingAge{1000};

// The names of directory, read again unless a listing of it is kept and the directory has not
// changed since: any entry added, removed or renamed changes its change time. The state is taken
// before the listing is read, so a change made while it is read makes the next look read again.
}  // namespace

const ListedDirectory* HostListings::DirectoryListing(const std::string& directory,
                                                      int& errorNumber,
                                                      const struct stat* directoryStatus) {
  ListedDirectory* kept = KeptListingOf(directory);
  struct stat status;
  if (directoryStatus) {
    status = *directoryStatus;
  } else if (stat(directory.c_str(), &status) != 0) {
    errorNumber = errno;
    if (kept) kept->path.clear();
    return nullptr;
  }
  const auto now = std::chrono::steady_clock::now();
  if (kept && kept->device == status.st_dev && kept->inode == status.st_ino &&
      SameTime(kept->changed, status.st_ctim) && SameTime(kept->modified, status.st_mtim) &&
      now - kept->readAt < LongestListingAge) {
    return Checked(*kept);
  }
  ListedDirectory& listed = kept ? *kept : ListingToReplace();
  listed.path.clear();
  if (!ListHostDirectory(directory, listed.names, errorNumber)) return nullptr;
  IndexListing(listed);
  listed.path = directory;
  listed.device = status.st_dev;
  listed.inode = status.st_ino;
  listed.changed = status.st_ctim;
  listed.modified = status.st_mtim;
  listed.readAt = now;
  return Checked(listed);
}

void HostListings::NoteEntryMade(const std::string& directory, const std::string& name) {
  ListedDirectory* listed = justChecked_;
  justChecked_ = nullptr;
  if (!listed || listed->path != directory) return;
  // The directory's times are taken right after the file was made: taken only at the next look,
  // they would also pass whatever another program changed there in between.
  struct stat status;
  if (stat(directory.c_str(), &status) != 0 || status.st_dev != listed->device ||
      status.st_ino != listed->inode) {
    listed->path.clear();
    return;
  }
  listed->names.push_back(name);
  IndexName(*listed, listed->names.size() - 1);
  listed->changed = status.st_ctim;
  listed->modified = status.st_mtim;
}

bool HostListings::LookedUp(const std::string& directory) const {
  return justChecked_ != nullptr && justChecked_->path == directory;
}

bool HostListings::KeptListingCurrent(const std::string& directory) {
  const ListedDirectory* listed = KeptListingOf(directory);
  struct stat status;
  return listed != nullptr && stat(directory.c_str(), &status) == 0 &&
         status.st_dev == listed->device && status.st_ino == listed->inode &&
         SameTime(listed->changed, status.st_ctim) && SameTime(listed->modified, status.st_mtim);
}

namespace {

// The position of a name in the listing, found through the index; nothing when it is not there.
std::optional<std::size_t> PositionOf(const ListedDirectory& listed, const std::string& name) {
  auto [first, end] = listed.byUpperForm.equal_range(UpperForm(DosFormOf(name)));
  for (auto candidate = first; candidate != end; ++candidate)
    if (listed.names[candidate->second] == name) return candidate->second;
  return std::nullopt;
}

void Unindex(ListedDirectory& listed, std::size_t position) {
  auto [first, end] = listed.byUpperForm.equal_range(UpperForm(DosFormOf(listed.names[position])));
  for (auto candidate = first; candidate != end; ++candidate) {
    if (candidate->second == position) {
      listed.byUpperForm.erase(candidate);
      return;
    }
  }
}

// The last name takes the removed one's place, so that no other position changes.
void RemoveName(ListedDirectory& listed, std::size_t position) {
  const std::size_t last = listed.names.size() - 1;
  Unindex(listed, position);
  if (position != last) {
    Unindex(listed, last);
    listed.names[position] = std::move(listed.names[last]);
    IndexName(listed, position);
  }
  listed.names.pop_back();
}

}  // namespace

void HostListings::NoteEntriesChanged(const std::string& directory, const std::string& removed,
                                      const std::string& added, bool listingChecked) {
  ListedDirectory* listed = KeptListingOf(directory);
  justChecked_ = nullptr;
  if (!listed) return;
  struct stat status;
  if (!listingChecked || stat(directory.c_str(), &status) != 0 || status.st_dev != listed->device ||
      status.st_ino != listed->inode) {
    listed->path.clear();
    return;
  }
  if (!removed.empty()) {
    if (auto position = PositionOf(*listed, removed)) RemoveName(*listed, *position);
  }
  if (!added.empty() && !PositionOf(*listed, added)) {
    listed->names.push_back(added);
    IndexName(*listed, listed->names.size() - 1);
  }
  listed->changed = status.st_ctim;
  listed->modified = status.st_mtim;
}

void HostListings::Forget() {
  for (ListedDirectory& listed : kept_) listed.path.clear();
  justChecked_ = nullptr;
}

std::optional<std::string> HostListings::FindEntry(const std::string& directory,
                                                   std::string_view dosName, int& errorNumber,
                                                   std::optional<struct stat>* entryStatus,
                                                   const struct stat* directoryStatus) {
  errorNumber = 0;
  if (entryStatus) entryStatus->reset();
  std::string direct = DosNameToHost(dosName);
  struct stat status;
  justChecked_ = nullptr;
  // In a directory whose listing is kept, the status the caller just took tells whether the
  // listing is current, and the listing whether the name is there: a name not there yet (each
  // file a copy makes) then costs no look of its own.
  const bool listedHere = directoryStatus != nullptr && KeptListingOf(directory) != nullptr;
  if (!listedHere && direct != "." && direct != ".." && direct.find('/') == std::string::npos &&
      lstat(JoinHost(directory, direct).c_str(), &status) == 0 &&
      HostNameToDos(direct) == dosName) {
    if (entryStatus) *entryStatus = status;
    return direct;
  }

  const ListedDirectory* listed = DirectoryListing(directory, errorNumber, directoryStatus);
  if (!listed) return std::nullopt;
  const std::string* exact = nullptr;
  const std::string* folded = nullptr;
  auto [first, end] = listed->byUpperForm.equal_range(UpperForm(dosName));
  for (auto candidate = first; candidate != end; ++candidate) {
    const std::string& name = listed->names[candidate->second];
    if (DosFormOf(name) == dosName) {
      // The name DOS would give the entry comes first, then byte order.
      if (!exact || name == direct || (*exact != direct && name < *exact)) exact = &name;
    } else if (!folded || name < *folded) {
      folded = &name;
    }
  }
  const std::string* found = exact ? exact : folded;
  if (!found) return std::nullopt;
  if (listedHere && entryStatus && *found == direct &&
      lstat(JoinHost(directory, direct).c_str(), &status) == 0)
    *entryStatus = status;
  return *found;
}

std::optional<std::vector<std::string>> HostListings::EntriesNamed(
    const std::string& directory, std::string_view dosName, int& errorNumber,
    const struct stat* directoryStatus) {
  errorNumber = 0;
  justChecked_ = nullptr;
  const ListedDirectory* listed = DirectoryListing(directory, errorNumber, directoryStatus);
  if (!listed) return std::nullopt;
  std::vector<std::string> names;
  auto [first, end] = listed->byUpperForm.equal_range(UpperForm(dosName));
  for (auto candidate = first; candidate != end; ++candidate)
    names.push_back(listed->names[candidate->second]);
  return names;
}

bool ListHostDirectory(const std::string& directory, std::vector<std::string>& names,
                       int& errorNumber) {
  names.clear();
  DIR* dir = opendir(directory.c_str());
  if (!dir) {
    errorNumber = errno;
    return false;
  }
  errno = 0;
  while (dirent* item = readdir(dir)) {
    std::string_view name(item->d_name);
    if (name != "." && name != "..") names.emplace_back(name);
    errno = 0;
  }
  errorNumber = errno;
  closedir(dir);
  return errorNumber == 0;
}
