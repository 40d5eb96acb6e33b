// DOS services over the host file system: drive letters mapped onto host directories, DOS paths
// resolved without regard to case, DOS attributes, directory search and file I/O. Every operation
// that DOS reports through an error number returns it: 0 is success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/short_text.h"
#include "platform/dos/replace_steps.h"

// Host names appear in DOS as their code page 437 form, each character that has none (outside
// code page 437, bytes that are not UTF-8, a control character), each backslash and each "%" that
// would read as an escape written as "%" and two upper-case hexadecimal digits ("caf\xE9" appears
// as "caf%E9", "caf%E9" as "caf%25E9"): no two host names share a DOS name, and a DOS name in that
// form names exactly that host file; see platform/dos/names.h. No name holding a control character
// is created. A name whose DOS form is longer than 255 characters cannot be part of any DOS path
// and is left out of directory searches.

// DOS error numbers the programs read.
namespace DosError {
constexpr int None = 0;
constexpr int InvalidFunction = 1;
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int TooManyOpenFiles = 4;
constexpr int AccessDenied = 5;
constexpr int InvalidHandle = 6;
constexpr int InvalidDrive = 15;
constexpr int NotSameDevice = 17;
constexpr int NoMoreFiles = 18;
constexpr int DiskWriteError = 101;
constexpr int WriteProtected = 150;
constexpr int DriveNotReady = 152;
constexpr int SeekError = 156;
constexpr int UnknownMedia = 157;
constexpr int WriteFault = 160;
constexpr int ReadFault = 161;
constexpr int GeneralFailure = 162;
}  // namespace DosError

// DOS attribute bits.
namespace DosAttr {
constexpr std::uint8_t ReadOnly = 1, Hidden = 2, System = 4, VolumeId = 8, Directory = 16,
                       Archive = 32, AnyFile = 63;
}

enum class DriveKind : std::uint8_t { Fixed, Cdrom, Removable, Network };

struct Drive {
  char letter = 'C';  // 'A' to 'Z'
  // Absolute host directory, resolved (no symbolic links, no trailing slash); empty for a
  // removable drive without a medium.
  std::string root;
  DriveKind kind = DriveKind::Fixed;
};

// The drive map of the setting VOR_DRIVES ("C=/srv/dos/c;D=/mnt/cd:cdrom;A=:removable"); kinds
// fixed (default), cdrom, removable, network; a removable drive without a directory has no medium.
// Gives nothing and an error naming the setting when the value is bad or names a missing
// directory. Every access to a removable drive without a medium answers 152 (drive not ready), and
// so does one whose directory is an empty mount point with nothing mounted on it, until something
// is.
std::optional<std::vector<Drive>> ParseDriveMap(std::string_view setting, std::string& error);
// A: a floppy drive without a medium, C: the home directory, Z: /, and from D: on every mounted
// CD/DVD file system as a CD-ROM drive, then every mounted file system on removable media (the
// block device's removable flag, or a mount under /media or /run/media) as a removable drive, in
// mount order.
std::vector<Drive> DefaultDriveMap();

// A file's modification time at the host's precision.
struct FileTime {
  std::int64_t seconds = 0;
  std::int32_t nanoseconds = 0;
};
// The packed DOS date (high word) and time (low word) of a file time, in local time.
std::uint32_t PackDosTime(FileTime time);

// One directory search, FindFirst then FindNext, as DOS's search record.
struct SearchRec {
  std::uint8_t Attr = 0;
  std::uint32_t Time = 0;  // packed DOS date and time
  std::uint32_t Size = 0;  // in bytes, 4 GiB - 1 for a larger file
  ShortText<255> Name;     // code page 437
  // What the host tells beyond DOS's record: the whole size, the bytes the file takes on its disk
  // (less than its size for a file with holes), and whether the entry is a regular file of the
  // drive (not a device, FIFO or socket, nor a link that leaves the drive or leads nowhere).
  std::uint64_t FullSize = 0;
  std::uint64_t DiskBytes = 0;
  bool RegularFile = false;
  // The search's own state: the matches left, taken at FindFirst.
  struct Entry {
    std::uint8_t attr;
    std::uint32_t time;
    std::uint32_t size;
    ShortText<255> name;
    std::uint64_t fullSize;
    std::uint64_t diskBytes;
    bool regularFile;
  };
  std::vector<Entry> pending;
  std::size_t next = 0;
};

enum class OpenMode : std::uint8_t { Read, Write, ReadWrite };

// An open file: a handle of the DOS layer, with the buffer of a text file read line by line.
struct DosFile {
  int fd = -1;
  DriveKind kind = DriveKind::Fixed;
  bool readable = false;
  bool writable = false;
  std::string textBuffer;  // bytes read ahead by ReadLine
  std::size_t textPos = 0;
  bool textEnd = false;                // Ctrl+Z or the end of the file was reached
  bool movedByKernel = false;          // CopyBlock has copied bytes of it inside the kernel
  std::optional<timespec> timeAtOpen;  // its modification time, until written through the handle
  std::uint32_t modeAtOpen = 0;        // the host file's permission bits when opened
  std::int64_t sizeAtOpen = 0;         // its size in bytes when opened
  bool hasHoles = false;               // it took fewer bytes on its disk than its size
  std::int64_t copiedTo = 0;           // how far CopyBlock has read it, holes included
  // A replacement (CreateReplacement): the entry it replaces, and the temporary file's host path
  // (none for a file that has no name until it takes the entry's place).
  bool replacing = false;
  std::string temporaryPath, replacedPath, replacedParent, replacedName;
  bool listingChecked = false;  // the lookup of the replaced entry found its directory's listing
  bool replacesEntry = false;   // an entry of the target's name was there when it was made
  bool IsOpen() const { return fd >= 0; }
};

// Called before every DOS call that reaches the host file system and so may wait on it.
using HostCallHook = std::function<void()>;

struct ResolvedPath;
class HostListings;

// Paths: an optional drive letter (the current drive otherwise), then names separated by "\" (or
// "/"), from the drive's root when the path begins with a separator, else from the drive's current
// directory. Each name is looked up afresh in the host directory: an exact match first, else the
// first entry in byte order that matches without regard to case. "." and ".." never lead above
// the root, and a symbolic link that leads out of the drive's root is refused with 5. A path
// longer than 255 characters is refused with 3. Every operation that writes refuses with 5 on a
// CD-ROM drive and on a read-only file (the layer checks this itself: root ignores write bits).
class Dos {
 public:
  // The current drive and directory start as the host working directory, expressed on the drive
  // whose root contains it most closely (none when no drive does).
  explicit Dos(std::vector<Drive> drives);
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  const std::vector<Drive>& Drives() const { return drives_; }
  const Drive* FindDrive(char letter) const;  // any case; nullptr when unmapped

  // Current drive: 0 = A:. -1 when the host working directory lies on no drive.
  int CurrentDrive() const { return currentDrive_; }
  // The host's working directory was too long for it to name (past PATH_MAX): there is then no
  // current drive.
  bool CurrentDirectoryTooDeep() const { return currentDirectoryTooDeep_; }
  // "C:\GAMES\DOOM" or "C:\" for a root: the current directory of a drive (0 = current, 1 = A:),
  // uncut. Error 15 for an unmapped drive.
  int GetDir(int drive, std::string& dir) const;
  // Changes the current directory; a path with a drive letter also makes that drive current.
  int ChDir(std::string_view path);
  int MkDir(std::string_view path);

  // Directory search with DOS's attribute-mask rules and the wildcards * and ?, entries in
  // case-insensitive name order. FindFirst and FindNext give 18 when nothing (more) matches.
  int FindFirst(std::string_view pattern, std::uint8_t mask, SearchRec& search);
  int FindNext(SearchRec& search);

  int GetFAttr(std::string_view path, std::uint8_t& attr);
  int SetFAttr(std::string_view path, std::uint8_t attr);
  int Erase(std::string_view path);

  // Files in blocks. Create empties an existing file; both refuse a read-only one.
  int Open(std::string_view path, OpenMode mode, DosFile& file);
  int Create(std::string_view path, DosFile& file);
  // Short reads and writes are counts, not errors.
  int Read(DosFile& file, void* buffer, std::size_t count, std::size_t& got);
  int Write(DosFile& file, const void* buffer, std::size_t count, std::size_t& written);
  // One block from one file to another, as a Read into the buffer and a Write of what was read:
  // got is what the source gave (0 at its end), written what the target took (fewer than got on
  // a full disk). Between two files on the host the bytes move inside the kernel where it can
  // (as cp does), the buffer standing by for the files it cannot move so.
  int CopyBlock(DosFile& from, DosFile& to, std::span<std::uint8_t> buffer, std::size_t& got,
                std::size_t& written);
  int GetFTime(DosFile& file, FileTime& time);
  int SetFTime(DosFile& file, FileTime time);
  int Close(DosFile& file);

  // A file replaced by a copy without ever being erased first: CreateReplacement makes a new file
  // under a temporary name beside the target path (which need not exist), with the permission
  // bits of the open source as a copy keeps them (group and others never more than the source,
  // the owner reading and writing, no set-id bits). The copy is written through it, and
  // CommitReplacement gives it the DOS attributes, closes it and renames it over the target in one
  // step, so that the target is at every moment the old file or the new and complete one. A
  // failure of the commit, or DiscardReplacement, removes the temporary file and leaves the
  // target as it was. A temporary file left by a process that was killed is removed by
  // RemoveStaleTemporaryFiles. Refused with 5 where Create would refuse the target.
  int CreateReplacement(std::string_view target, const DosFile& source, DosFile& file);
  int CommitReplacement(DosFile& file, std::uint8_t attributes);
  void DiscardReplacement(DosFile& file);

  // The bytes free for this program on the file system of a drive or a directory (DOS's free
  // disk space), and that file system's block size.
  int FreeSpace(std::string_view path, std::uint64_t& bytes, std::uint64_t& blockSize);

  // DOS text: a line ends at CR (an LF directly after it belongs to the line end; any other LF is
  // an ordinary character), Ctrl+Z ends the text, and at most 255 characters of a line are kept,
  // the rest up to the line end skipped.
  int ReadLine(DosFile& file, ShortText<255>& line);
  // As ReadLine, but stops once 255 characters are kept, leaving the rest of the line unread: for
  // a caller that wants only the start of one line, however long the line is.
  int ReadLineStart(DosFile& file, ShortText<255>& line);
  bool TextEof(DosFile& file);

  // Replaces a file's whole contents so that at every moment it holds the old contents or the new:
  // the new bytes go to a temporary file beside it, which is renamed over it. A read-only file or a
  // CD-ROM drive leave everything as it was, and a failure leaves no temporary file behind. An
  // existing file found under another case is replaced under its name.
  //
  // Where a new file could not keep the old one's owner, group, mode, stored attributes or further
  // hard links, or the directory cannot take a new file, the file is overwritten in place instead.
  int ReplaceFile(std::string_view path, std::string_view contents);
  // A test's seam: the hook is called at each point between the host calls of ReplaceFile, where
  // a test stops the process to see what a kill there leaves on disk.
  void SetReplaceStepHook(ReplaceStepHook hook);
  // Removes the temporary files that ReplaceFile runs of processes now gone left in a directory
  // (killed between making one and renaming it).
  int RemoveStaleTemporaryFiles(std::string_view directory);

  // IOCTL 4408h (removable media?) and 440Eh (logical drive map) for drive number bl (1 = A:),
  // with DOS's register answers: AX on success, the error number in AX with carry on failure.
  void Ioctl(std::uint16_t function, std::uint8_t bl, std::uint16_t& ax, bool& carry) const;

  // The running program's own path on the drive map ("C:\VOR\VORLINE"); empty outside every drive.
  std::string ProgramPath() const;

  // A host path expressed on the drive map ("C:\GAMES"); nothing when it lies on no drive.
  std::optional<std::string> ToDosPath(const std::string& hostPath) const;
  // The hook is called before each call that reaches the host (the PC presents the screen there,
  // so that what the program shows is seen while the host keeps it waiting); it must not throw.
  // Gives the hook it replaces.
  HostCallHook SetHostCallHook(HostCallHook hook);

  // The host path a DOS path resolves to (for tests and diagnostics); the DOS error otherwise.
  int ResolveHost(std::string_view path, std::string& hostPath) const;
  // Both paths name one existing file or directory, by whatever way each reaches it (another
  // drive, a link, a bind mount): the host's device and inode numbers are the same.
  bool SameEntry(std::string_view a, std::string_view b) const;

 private:
  int DriveIndex(char letter) const;  // index into drives_, -1 when unmapped
  // Resolves a DOS path on the host, following the rules of the class comment; 0 or the error.
  int Resolve(std::string_view path, ResolvedPath& out) const;
  int ReadText(DosFile& file, ShortText<255>& line, bool stopWhenFull);
  void BeforeHostCall() const {
    if (beforeHostCall_) beforeHostCall_();
  }

  std::vector<Drive> drives_;
  HostCallHook beforeHostCall_;
  unsigned fileModeMask_ = 022;  // the process's umask, which new files' modes pass through
  // A file made without a name can be given one through its descriptor's entry in /proc.
  bool linksByDescriptor_ = false;
  bool currentDirectoryTooDeep_ = false;
  int currentDrive_ = -1;
  std::vector<std::string> currentDirs_;  // per drive, relative to its root, "" for the root
  // The listings kept of the host directories looked up in: a cache of this Dos alone, which
  // lookups keep up even from the operations that change nothing.
  std::unique_ptr<HostListings> listings_;
  unsigned temporaryNames_ = 0;  // temporary files named so far, which tells their names apart
  ReplaceSteps replaceSteps_;
};

// Maps a host errno to the DOS error number, in the context of the drive kind and the operation.
enum class DosOperation : std::uint8_t { Lookup, Read, Write, MakeDirectory, Other };
int DosErrorFromErrno(int error, DriveKind kind, DosOperation operation);
