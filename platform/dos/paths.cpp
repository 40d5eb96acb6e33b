// The drive map at run time: current drive and directories, and DOS paths resolved on the host.
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/core/ascii_case.h"
#include "platform/dos/dos.h"
#include "platform/dos/names.h"
#include "platform/dos/resolve.h"

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

std::vector<std::string_view> SplitDosNames(std::string_view text) {
  std::vector<std::string_view> names;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || IsSeparator(text[i])) {
      if (i > start) names.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return names;
}

std::string JoinDosNames(const std::vector<std::string>& names) {
  std::string joined;
  for (const auto& name : names) {
    if (!joined.empty()) joined += '\\';
    joined += name;
  }
  return joined;
}

// The drive whose root contains a host path most closely, and the path below that root in DOS
// form.
std::optional<std::pair<int, std::string>> LocateOnDrives(const std::vector<Drive>& drives,
                                                          std::string path) {
  if (auto real = RealPath(path)) path = *real;
  if (path.empty() || path[0] != '/') return std::nullopt;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  int best = -1;
  for (std::size_t i = 0; i < drives.size(); ++i) {
    if (!IsWithinRoot(drives[i].root, path)) continue;
    if (best < 0 || drives[i].root.size() > drives[static_cast<std::size_t>(best)].root.size())
      best = static_cast<int>(i);
  }
  if (best < 0) return std::nullopt;
  const std::string& root = drives[static_cast<std::size_t>(best)].root;
  std::string below = root == "/" ? path.substr(1) : path.substr(root.size());
  std::string dos;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= below.size(); ++i) {
    if (i == below.size() || below[i] == '/') {
      if (i > start) {
        if (!dos.empty()) dos += '\\';
        dos += HostNameToDos(std::string_view(below).substr(start, i - start));
      }
      start = i + 1;
    }
  }
  return std::make_pair(best, dos);
}

// A removable drive's directory that is no mount point and holds nothing is a mount point with
// nothing mounted on it: no medium until one is. Looked at afresh at each access.
bool AwaitsMedium(const std::string& root) {
  struct stat self, parent;
  if (stat(root.c_str(), &self) != 0 || stat(JoinHost(root, "..").c_str(), &parent) != 0)
    return false;
  if (self.st_dev != parent.st_dev || self.st_ino == parent.st_ino) return false;
  std::vector<std::string> names;
  int errorNumber = 0;
  return ListHostDirectory(root, names, errorNumber) && names.empty();
}

// The drive's medium can be reached: its directory is there, and a removable drive has a medium.
bool MediumPresent(const Drive& drive, struct stat& status) {
  if (drive.root.empty()) return false;
  if (stat(drive.root.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
  return drive.kind != DriveKind::Removable || !AwaitsMedium(drive.root);
}

// The names from the drive's root to the path: below the current directory unless the path
// starts at the root. "." and ".." are taken before anything is looked up, so that they never
// climb above the root.
std::vector<std::string> NamesFromRoot(std::string_view currentDir, std::string_view path) {
  std::vector<std::string> names;
  if (path.empty() || !IsSeparator(path[0])) {
    for (auto name : SplitDosNames(currentDir)) names.emplace_back(name);
  }
  for (auto name : SplitDosNames(path)) {
    if (name == ".") continue;
    if (name == "..") {
      if (!names.empty()) names.pop_back();
      continue;
    }
    names.emplace_back(name);
  }
  return names;
}

// Looks up every name but the last as a directory below the drive's root, following links that
// stay on the drive; directory ends as the host directory that holds the last name, and the
// names walked take the DOS form of the entries found.
// directoryStatus ends as the status of that directory when a name was walked.
int WalkToParent(HostListings& listings, const Drive& drive, std::vector<std::string>& names,
                 std::string& directory, std::optional<struct stat>& directoryStatus) {
  struct stat status;
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    int errorNumber = 0;
    std::optional<struct stat> known;
    auto entry = listings.FindEntry(directory, names[i], errorNumber, &known,
                                    directoryStatus ? &*directoryStatus : nullptr);
    if (!entry) {
      return errorNumber == 0 || errorNumber == ENOENT
                 ? DosError::PathNotFound
                 : DosErrorFromErrno(errorNumber, drive.kind, DosOperation::Lookup);
    }
    std::string hostPath = JoinHost(directory, *entry);
    if (known) {
      status = *known;
    } else if (lstat(hostPath.c_str(), &status) != 0) {
      return DosError::PathNotFound;
    }
    if (S_ISLNK(status.st_mode)) {
      auto real = RealPath(hostPath);
      if (!real) return DosError::PathNotFound;
      if (!IsWithinRoot(drive.root, *real)) return DosError::AccessDenied;
      if (stat(real->c_str(), &status) != 0) return DosError::PathNotFound;
      hostPath = *real;
    }
    if (!S_ISDIR(status.st_mode)) return DosError::PathNotFound;
    names[i] = HostNameToDos(*entry);
    directory = std::move(hostPath);
    directoryStatus = status;
  }
  return DosError::None;
}

// The last name in the host directory that holds it: an entry that does not exist yet is named
// as DOS would create it; a link is followed while its target stays on the drive.
int ResolveLastName(HostListings& listings, const Drive& drive, std::vector<std::string> names,
                    std::string directory, const std::optional<struct stat>& directoryStatus,
                    ResolvedPath& out) {
  out.parent = directory;
  int errorNumber = 0;
  std::optional<struct stat> known;
  auto entry = listings.FindEntry(directory, names.back(), errorNumber, &known,
                                  directoryStatus ? &*directoryStatus : nullptr);
  if (!entry) {
    if (errorNumber != 0 && errorNumber != ENOENT)
      return DosErrorFromErrno(errorNumber, drive.kind, DosOperation::Lookup);
    out.hostName = DosNameToHost(names.back());
    out.entry = out.target = JoinHost(directory, out.hostName);
    out.dosNames = std::move(names);
    return DosError::None;
  }
  out.hostName = *entry;
  out.entry = out.target = JoinHost(directory, *entry);
  names.back() = HostNameToDos(*entry);
  out.dosNames = std::move(names);
  struct stat status;
  if (known) {
    status = *known;
  } else if (lstat(out.entry.c_str(), &status) != 0) {
    return DosError::None;  // gone meanwhile
  }
  if (S_ISLNK(status.st_mode)) {
    auto real = RealPath(out.entry);
    if (!real) {
      if (errno != ENOENT) return DosErrorFromErrno(errno, drive.kind, DosOperation::Lookup);
      out.danglingLink = true;
      return DosError::None;
    }
    if (!IsWithinRoot(drive.root, *real)) return DosError::AccessDenied;
    out.target = *real;
    if (stat(out.target.c_str(), &status) != 0) return DosError::None;
  }
  out.exists = true;
  out.status = status;
  return DosError::None;
}

}  // namespace

Dos::Dos(std::vector<Drive> drives) : listings_(std::make_unique<HostListings>()) {
  fileModeMask_ = umask(0);
  umask(static_cast<mode_t>(fileModeMask_));
  linksByDescriptor_ = access("/proc/self/fd", X_OK) == 0;
  for (auto& drive : drives) drive.letter = AsciiCase::Upper(drive.letter);
  std::stable_sort(drives.begin(), drives.end(),
                   [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
  for (auto& drive : drives) {
    if (drive.letter < 'A' || drive.letter > 'Z') continue;
    if (!drives_.empty() && drives_.back().letter == drive.letter) continue;
    if (auto real = RealPath(drive.root)) drive.root = *real;
    drives_.push_back(std::move(drive));
  }
  currentDirs_.assign(drives_.size(), std::string());
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd)) {
    if (auto place = LocateOnDrives(drives_, cwd)) {
      currentDirs_[static_cast<std::size_t>(place->first)] = place->second;
      currentDrive_ = drives_[static_cast<std::size_t>(place->first)].letter - 'A';
    }
  } else {
    currentDirectoryTooDeep_ = errno == ERANGE || errno == ENAMETOOLONG;
  }
}

Dos::~Dos() = default;

int Dos::DriveIndex(char letter) const {
  letter = AsciiCase::Upper(letter);
  for (std::size_t i = 0; i < drives_.size(); ++i)
    if (drives_[i].letter == letter) return static_cast<int>(i);
  return -1;
}

const Drive* Dos::FindDrive(char letter) const {
  int index = DriveIndex(letter);
  return index < 0 ? nullptr : &drives_[static_cast<std::size_t>(index)];
}

int Dos::GetDir(int drive, std::string& dir) const {
  dir.clear();
  if (drive < 0 || drive > 26) return DosError::InvalidDrive;
  if (drive == 0) {
    if (currentDrive_ < 0) return DosError::InvalidDrive;
    drive = currentDrive_ + 1;
  }
  int index = DriveIndex(static_cast<char>('A' + drive - 1));
  if (index < 0) return DosError::InvalidDrive;
  dir = std::string(1, drives_[static_cast<std::size_t>(index)].letter) + ":\\" +
        currentDirs_[static_cast<std::size_t>(index)];
  return DosError::None;
}

int Dos::ChDir(std::string_view path) {
  ResolvedPath resolved;
  if (int error = Resolve(path, resolved)) return error;
  if (!resolved.exists || !S_ISDIR(resolved.status.st_mode)) return DosError::PathNotFound;
  currentDirs_[static_cast<std::size_t>(resolved.driveIndex)] = JoinDosNames(resolved.dosNames);
  currentDrive_ = resolved.drive->letter - 'A';
  return DosError::None;
}

int Dos::Resolve(std::string_view path, ResolvedPath& out) const {
  out = ResolvedPath{};
  if (path.empty() || path.size() > 255 || path.find('\0') != std::string_view::npos)
    return DosError::PathNotFound;
  BeforeHostCall();
  int index = currentDrive_ >= 0 ? DriveIndex(static_cast<char>('A' + currentDrive_)) : -1;
  std::string_view rest = path;
  if (path.size() >= 2 && path[1] == ':') {
    index = DriveIndex(path[0]);
    rest = path.substr(2);
  }
  if (index < 0) return DosError::InvalidDrive;
  const Drive& drive = drives_[static_cast<std::size_t>(index)];
  out.drive = &drive;
  out.driveIndex = index;

  std::vector<std::string> names =
      NamesFromRoot(currentDirs_[static_cast<std::size_t>(index)], rest);
  struct stat status;
  if (names.empty()) {
    if (!MediumPresent(drive, status)) return DosError::DriveNotReady;
    out.isRoot = out.exists = true;
    out.parent = out.entry = out.target = drive.root;
    out.status = status;
    return DosError::None;
  }
  if (drive.root.empty()) return DosError::DriveNotReady;
  std::string directory = drive.root;
  std::optional<struct stat> directoryStatus;
  int error = WalkToParent(*listings_, drive, names, directory, directoryStatus);
  // An entry found below the root shows that the medium is there; only a path that finds
  // nothing needs the look at the drive itself to tell a missing medium from a missing name.
  bool found = error == 0 && names.size() > 1;
  if (error == 0)
    error = ResolveLastName(*listings_, drive, std::move(names), std::move(directory),
                            directoryStatus, out);
  found = found || (error == 0 && out.exists);
  if (!found && !MediumPresent(drive, status)) {
    out = ResolvedPath{};
    out.drive = &drive;
    out.driveIndex = index;
    return DosError::DriveNotReady;
  }
  return error;
}

HostCallHook Dos::SetHostCallHook(HostCallHook hook) {
  std::swap(hook, beforeHostCall_);
  return hook;
}

int Dos::ResolveHost(std::string_view path, std::string& hostPath) const {
  ResolvedPath resolved;
  int error = Resolve(path, resolved);
  hostPath = error ? std::string() : resolved.target;
  return error;
}

bool Dos::SameEntry(std::string_view a, std::string_view b) const {
  ResolvedPath first, second;
  if (Resolve(a, first) != 0 || Resolve(b, second) != 0 || !first.exists || !second.exists)
    return false;
  return first.status.st_dev == second.status.st_dev && first.status.st_ino == second.status.st_ino;
}

std::optional<std::string> Dos::ToDosPath(const std::string& hostPath) const {
  auto place = LocateOnDrives(drives_, hostPath);
  if (!place) return std::nullopt;
  return std::string(1, drives_[static_cast<std::size_t>(place->first)].letter) + ":\\" +
         place->second;
}

std::string Dos::ProgramPath() const {
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return std::string();
  return ToDosPath(std::string(buffer, static_cast<std::size_t>(length))).value_or(std::string());
}
