// The host-directory primitives the DOS layer is built on: canonical paths, the within-root
// check, joining, listing a directory and finding the host entry a DOS name names.
#pragma once

#include <sys/stat.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The canonical absolute form of a host path (links followed); nothing, with errno set, when it
// cannot be resolved.
std::optional<std::string> RealPath(const std::string& path);

// path lies in root or is root (both absolute, without trailing slash).
bool IsWithinRoot(const std::string& root, const std::string& path);
std::string JoinHost(const std::string& directory, std::string_view name);

// Reads the names of a host directory (without "." and ".."); false and errno on failure.
bool ListHostDirectory(const std::string& directory, std::vector<std::string>& names,
                       int& errorNumber);

// The listing of a directory scanned, with what identified its state when it was read. A name
// that does not exist yet (every file a copy creates) is looked up more than once before it is
// created; each look would otherwise read the whole directory again.
struct ListedDirectory {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  timespec changed{};
  timespec modified{};
  std::vector<std::string> names;
  // Positions in names by the upper-case DOS form: a look that misses the exact host name finds
  // its few candidates at once instead of comparing every name of a large directory.
  std::unordered_multimap<std::string, std::size_t> byUpperForm;
  std::chrono::steady_clock::time_point readAt;  // when the names were read from the directory
  std::uint64_t lastUse = 0;                     // the use count when it was last used
};

// The listings one Dos keeps of the host directories it looked up in, and the lookups made
// through them.
class HostListings {
 public:
  // The name of the host entry in directory that a DOS name names: an exact match first, else the
  // first entry in byte order whose DOS form matches without regard to case. Nothing when none
  // does; errorNumber is then the errno of reading the directory, or 0. When the entry was found
  // under its own name, entryStatus (if given) receives its lstat, so that the caller need not
  // look again. directoryStatus, when given, is the directory's own status just taken by the
  // caller, which then need not be taken again.
  std::optional<std::string> FindEntry(const std::string& directory, std::string_view dosName,
                                       int& errorNumber,
                                       std::optional<struct stat>* entryStatus = nullptr,
                                       const struct stat* directoryStatus = nullptr);

  // The names of the entries in directory whose DOS form matches dosName without regard to case,
  // from the listing kept of it (read again when the directory has changed); nothing when the
  // directory cannot be read, errorNumber then saying why. directoryStatus as for FindEntry.
  std::optional<std::vector<std::string>> EntriesNamed(const std::string& directory,
                                                       std::string_view dosName, int& errorNumber,
                                                       const struct stat* directoryStatus);

  // Says that this program has just made the entry name in directory, which a lookup a moment
  // before found missing: the listing kept of that directory takes the name and the directory's
  // new state instead of being read again for the next name.
  void NoteEntryMade(const std::string& directory, const std::string& name);

  // Says that this program has changed the entries of directory: name removed (when not empty),
  // added (when not empty). A listing kept of the directory and found current by the lookup that
  // preceded the change (listingChecked, from LookedUp) takes the change and the directory's new
  // state, so that the next lookup need not read the whole directory again; any other listing of
  // it is dropped.
  void NoteEntriesChanged(const std::string& directory, const std::string& removed,
                          const std::string& added, bool listingChecked);
  // Whether the lookup just made in directory went through a listing kept of it that was current.
  bool LookedUp(const std::string& directory) const;
  // Whether a listing is kept of directory and the directory has not changed since it was taken:
  // asked right before a change of this program's own that comes long after the lookup (a copy's
  // file taking its name), so that what another program changed in between is not taken for it.
  bool KeptListingCurrent(const std::string& directory);

  // Says that this program has removed, renamed or made entries in some directory otherwise: the
  // listings kept are read again at the next lookup. Its change time alone cannot tell, where the
  // file system stamps it from a coarse clock and the change falls in the tick of the last reading.
  void Forget();

 private:
  ListedDirectory* KeptListingOf(const std::string& directory);
  ListedDirectory& ListingToReplace();
  ListedDirectory* Checked(ListedDirectory& listed);
  const ListedDirectory* DirectoryListing(const std::string& directory, int& errorNumber,
                                          const struct stat* directoryStatus);

  // Lookups go back and forth between a few directories (a directory and the one above it, the
  // program's own), so a few listings are kept; the one used least recently makes room.
  static constexpr std::size_t KeptListings = 4;
  std::array<ListedDirectory, KeptListings> kept_;
  std::uint64_t uses_ = 0;
  // The listing the lookup just made went through and found current: only then may a file made
  // right after it join it.
  ListedDirectory* justChecked_ = nullptr;
};
