// The host-directory primitives the DOS layer is built on: canonical paths, the within-root
// check, joining, listing a directory and finding the host entry a DOS name names.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>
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

// The name of the host entry in directory that a DOS name names: an exact match first, else the
// first entry in byte order whose DOS form matches without regard to case. Nothing when none
// does; errorNumber is then the errno of reading the directory, or 0. When the entry was found
// under its own name, entryStatus (if given) receives its lstat, so that the caller need not
// look again. directoryStatus, when given, is the directory's own status just taken by the
// caller, which then need not be taken again.
std::optional<std::string> FindHostEntry(const std::string& directory, std::string_view dosName,
                                         int& errorNumber,
                                         std::optional<struct stat>* entryStatus = nullptr,
                                         const struct stat* directoryStatus = nullptr);

// The names of the entries in directory whose DOS form matches dosName without regard to case,
// from the listing kept of it (read again when the directory has changed); nothing when the
// directory cannot be read, errorNumber then saying why. directoryStatus as for FindHostEntry.
std::optional<std::vector<std::string>> HostEntriesNamed(const std::string& directory,
                                                         std::string_view dosName, int& errorNumber,
                                                         const struct stat* directoryStatus);

// Says that this program has just made the entry name in directory, which a lookup a moment
// before found missing: the listing kept of that directory takes the name and the directory's
// new state instead of being read again for the next name.
void NoteHostEntryMade(const std::string& directory, const std::string& name);

// Says that this program has changed the entries of directory: name removed (when not empty),
// added (when not empty). A listing kept of the directory and found current by the lookup that
// preceded the change (listingChecked, from LookedUpListing) takes the change and the
// directory's new state, so that the next lookup need not read the whole directory again; any
// other listing of it is dropped.
void NoteHostEntriesChanged(const std::string& directory, const std::string& removed,
                            const std::string& added, bool listingChecked);
// Whether the lookup just made in directory went through a listing kept of it that was current.
bool LookedUpListing(const std::string& directory);
// Whether a listing is kept of directory and the directory has not changed since it was taken:
// asked right before a change of this program's own that comes long after the lookup (a copy's
// file taking its name), so that what another program changed in between is not taken for it.
bool KeptListingCurrent(const std::string& directory);

// Says that this program has removed, renamed or made entries in some directory otherwise: the
// listings kept are read again at the next lookup. Its change time alone cannot tell, where the
// file system stamps it from a coarse clock and the change falls in the tick of the last reading.
void ForgetHostListing();
