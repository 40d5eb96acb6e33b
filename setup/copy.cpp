#include "setup/copy.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/pc/pc.h"
#include "setup/main.h"
#include "toolkit/colours.h"
#include "toolkit/context.h"
#include "toolkit/msgbox.h"
#include "toolkit/screen.h"
#include "toolkit/system.h"

namespace {

constexpr int ProgressWidth = 58;
constexpr int CopyingRow = 9, SourceRow = 11, TargetRow = 13;
// The progress window's inner columns: a shortened path, however long, stays within them.
constexpr int InnerLeft = 11, InnerWidth = 60;
// Normal, read-only, system and archive files: no hidden files, no directories.
constexpr std::uint8_t CopiedFiles = DosAttr::ReadOnly | DosAttr::System | DosAttr::Archive;
// Every file of a directory, hidden ones included: the targets an installation replaces.
constexpr std::uint8_t AllFiles = CopiedFiles | DosAttr::Hidden;
// The closing summary names this many of the entries that were not copied.
constexpr std::size_t NamedEntries = 16;
// A copy that takes longer than this shows how far it is.
constexpr std::uint64_t LongCopyMs = 1000;
constexpr std::string_view CopyingText = "Copying ....";
constexpr int DiskReadError = 100;

// One entry of the source directory as the search found it.
struct FoundFile {
  ShortText<255> Name;
  std::uint8_t Attr = 0;
  std::uint64_t Size = 0;       // in bytes
  std::uint64_t DiskBytes = 0;  // what it takes on its disk
  bool RegularFile = false;
};

void OpenProgressWindow(Setup& sx) {
  Context& cx = sx.cx;
  Window& w = sx.Background;
  SetTitle(w, "");
  SetWindowColours(w.Colours, w.Colours.WindowBg, w.Colours.WindowFg);
  OpenWindow(cx, w, 10, 8, 60, 5, 2, true);
  WriteCentred(cx, CopyingRow, CopyingText);
  WriteCentred(cx, 10, "source:");
  WriteCentred(cx, 12, "target:");
}

void BlankRow(Setup& sx, int row) {
  WriteText(sx.cx, InnerLeft, row, Replicate(InnerWidth, ' '));
}

// FileExists for a path of any length: FileExists answers no for a name of more than 79
// characters, and a long installation directory or a long host name would then have an existing
// file replaced without the question.
bool EntryExists(Context& cx, std::string_view path) {
  SearchRec search;
  return cx.pc.dos.FindFirst(path, DosAttr::AnyFile, search) == 0;
}

// Whether the source lies on a CD-ROM. The drive table knows a CD-ROM drive only from the CD-ROM
// extensions; a CD-ROM drive of the drive map can be read without them here (VOR_MSCDEX=0.0),
// and its files, all read-only, would otherwise make read-only copies.
bool SourceIsCdrom(Setup& sx) {
  if (sx.SourceDirectory.empty()) return false;
  char letter = sx.SourceDirectory[0];
  if (IsCdromLetter(sx.cx, letter)) return true;
  const Drive* drive = sx.cx.pc.dos.FindDrive(letter);
  return drive != nullptr && drive->kind == DriveKind::Cdrom;
}

void RemoveConfigFile(Setup& sx) {
  Context& cx = sx.cx;
  std::string name = sx.InstallDirectory.str() + "\\vor_.cfg";
  if (!EntryExists(cx, name)) return;
  if (cx.pc.dos.SetFAttr(name, DosAttr::Archive) != 0 || cx.pc.dos.Erase(name) != 0) Beep(cx);
}

// The files of a directory, in the order the search gives them.
std::vector<FoundFile> FindFiles(Context& cx, const std::string& prefix, std::uint8_t mask) {
  std::vector<FoundFile> files;
  SearchRec search;
  for (int found = cx.pc.dos.FindFirst(prefix + "*.*", mask, search); found == 0;
       found = cx.pc.dos.FindNext(search)) {
    files.push_back(
        {search.Name, search.Attr, search.FullSize, search.DiskBytes, search.RegularFile});
  }
  return files;
}

void NoteNotCopied(Setup& sx, std::string_view name, std::string reason) {
  if (sx.NotCopied.size() < NamedEntries) sx.NotCopied.push_back({name, std::move(reason)});
}

std::uint64_t RoundUp(std::uint64_t bytes, std::uint64_t block) {
  return block == 0 ? bytes : (bytes + block - 1) / block * block;
}

// The bytes the copy's files take on the target's disk: every file in whole blocks (a file with
// holes keeps them).
std::uint64_t SpaceTaken(const FoundFile& file, std::uint64_t block) {
  return file.RegularFile ? RoundUp(file.DiskBytes < file.Size ? file.DiskBytes : file.Size, block)
                          : 0;
}

// The most the copy takes of the target's disk at any moment: each target it replaces is given
// back only once its copy is complete.
std::uint64_t SpaceNeeded(Context& cx, const std::vector<FoundFile>& files,
                          const std::string& targetPrefix, std::uint64_t block) {
  std::unordered_map<std::string, std::uint64_t> existing;
  for (const FoundFile& target : FindFiles(cx, targetPrefix, AllFiles))
    existing.emplace(UpperCase(target.Name).str(), target.DiskBytes);
  // Bytes taken beyond what was taken before the copy, which the files replaced can make
  // negative.
  std::int64_t taken = 0, most = 0;
  for (const FoundFile& file : files) {
    if (!file.RegularFile) continue;
    taken += static_cast<std::int64_t>(SpaceTaken(file, block));
    most = std::max(most, taken);
    auto old = existing.find(UpperCase(file.Name).str());
    if (old != existing.end()) taken -= static_cast<std::int64_t>(old->second);
  }
  return static_cast<std::uint64_t>(most);
}

// Asks whether to go on when the installation drive has less space free than the copy needs at
// its most; Cancel ends the run before anything is copied.
void CheckFreeSpace(Setup& sx, const std::vector<FoundFile>& files,
                    const std::string& targetPrefix) {
  Context& cx = sx.cx;
  std::uint64_t free = 0, block = 0;
  if (cx.pc.dos.FreeSpace(sx.InstallDirectory, free, block) != 0) return;
  // Where all the files fit, the targets they replace need not even be looked at.
  std::uint64_t all = 0;
  for (const FoundFile& file : files) all += SpaceTaken(file, block);
  if (all <= free) return;
  const std::uint64_t needed = SpaceNeeded(cx, files, targetPrefix, block);
  if (needed <= free) return;
  std::string drive = sx.InstallDirectory.str().substr(0, 2);
  if (!AskYesNo(cx, "Not enough free space on drive " + drive,
                "needed: " + SpaceText(needed) + ", free: " + SpaceText(free),
                "Copy the files anyway?", AlertOptions()))
    ShowClosingMessages(sx);
}

// While one file takes long, row 9 tells how far it is and rows 11 and 13 which file it is.
class LongCopyProgress {
 public:
  LongCopyProgress(Setup& sx, std::string_view source, std::string_view target)
      : sx_(sx), source_(source), target_(target), startMs_(sx.cx.pc.clock.MonotonicMs()) {}

  void Update(std::int64_t copied, std::int64_t size) {
    if (size <= 0 || sx_.cx.pc.clock.MonotonicMs() - startMs_ < LongCopyMs) return;
    int percent = static_cast<int>(copied >= size ? 100 : copied * 100 / size);
    if (percent == shownPercent_) return;
    Context& cx = sx_.cx;
    SetColours(cx, sx_.Background.Colours.WindowFg, sx_.Background.Colours.WindowBg);
    if (shownPercent_ < 0) {
      BlankRow(sx_, SourceRow);
      BlankRow(sx_, TargetRow);
      WriteCentred(cx, SourceRow, ProgressPath(source_));
      WriteCentred(cx, TargetRow, ProgressPath(target_));
    }
    shownPercent_ = percent;
    BlankRow(sx_, CopyingRow);
    WriteCentred(cx, CopyingRow, std::string(CopyingText) + " " + std::to_string(percent) + "%");
  }
  // Row 9 as it was before the file.
  void Finish() {
    if (shownPercent_ < 0) return;
    BlankRow(sx_, CopyingRow);
    WriteCentred(sx_.cx, CopyingRow, CopyingText);
  }

 private:
  Setup& sx_;
  std::string_view source_, target_;
  std::uint64_t startMs_;
  int shownPercent_ = -1;
};

}  // namespace

void ShowProgress(Setup& sx, CopyResult result, std::string_view source, std::string_view target) {
  Context& cx = sx.cx;
  SetColours(cx, sx.Background.Colours.WindowFg, sx.Background.Colours.WindowBg);
  BlankRow(sx, SourceRow);
  BlankRow(sx, TargetRow);
  if (result == CopyResult::Copied) {
    WriteCentred(cx, SourceRow, ProgressPath(source));
    WriteCentred(cx, TargetRow, ProgressPath(target));
  } else if (result == CopyResult::Skipped) {
    WriteCentred(cx, SourceRow, "skip file");
    WriteCentred(cx, TargetRow, "skip file");
  }
}

ShortText<79> ProgressPath(std::string_view path) {
  constexpr std::size_t Capacity = ShortText<79>::Capacity;
  if (path.size() <= Capacity) return ShortenPath(path, ProgressWidth);
  // Too long to be shortened as a whole: its first directory and as much of its end as fits, so
  // that the shortened form still names the file.
  std::size_t head = path.find('\\', 3);
  head = head == std::string_view::npos || head + 1 > Capacity / 2 ? 3 : head + 1;
  std::string standIn(path.substr(0, head));
  standIn += path.substr(path.size() - (Capacity - head));
  return ShortenPath(standIn, ProgressWidth);
}

std::string CopyErrorText(int error) {
  switch (error) {
    case 0:
    case DosError::DiskWriteError:
      return "Disk full";
    case DosError::FileNotFound:
      return "File not found";
    case DosError::PathNotFound:
      return "Path not found";
    case DosError::TooManyOpenFiles:
      return "Too many open files";
    case DosError::AccessDenied:
      return "Access denied";
    case DosError::WriteProtected:
      return "Disk write-protected";
    case DosError::WriteFault:
      return "Disk write fault";
    case DosError::GeneralFailure:
      return "General failure";
    case DosError::DriveNotReady:
    case DosError::SeekError:
    case DosError::ReadFault:
    case DiskReadError:
      return std::string(DrivePathErrorText(error));
    default:
      return "Error " + std::to_string(error);
  }
}

std::string SpaceText(std::uint64_t bytes) {
  constexpr std::uint64_t Kilo = 1024, Mega = Kilo * Kilo, Giga = Mega * Kilo;
  auto tenths = [](std::uint64_t value, std::uint64_t unit) {
    std::uint64_t scaled = (value * 10 + unit - 1) / unit;
    return std::to_string(scaled / 10) + "." + std::to_string(scaled % 10);
  };
  if (bytes < Kilo) return std::to_string(bytes) + " bytes";
  if (bytes < Mega) return std::to_string((bytes + Kilo - 1) / Kilo) + " KB";
  if (bytes < Giga) return tenths(bytes, Mega) + " MB";
  return tenths(bytes, Giga) + " GB";
}

CopyResult CopyOneFile(Setup& sx, std::string_view source, std::string_view target,
                       bool sourceIsCdrom, std::optional<std::uint8_t> sourceAttributes) {
  Context& cx = sx.cx;
  // The installation directory is never the source directory itself (the dialogue refuses it
  // however it is named), so the same text is the only way a file could be copied onto itself.
  if (UpperCase(source) == UpperCase(target)) return CopyResult::SameName;
  if (EntryExists(cx, target)) {
    // Left for the next box also when no question follows here: in copy-all mode that is the
    // next message setup shows.
    cx.msgbox.NextAlert = true;
    if (!sx.CopyAllMode) {
      MessageOptions options;
      options.CancelLabel = " ~CopyAll";
      const std::uint8_t ChoiceResult = AskChoice(cx, "   ~Ok", "~SkipFile", target, "File exits",
                                                  "overwrite this file?", options);
      if (ChoiceResult == 2) return CopyResult::Skipped;
      if (ChoiceResult == 0) sx.CopyAllMode = true;
    }
    // The existing target is not erased first: the copy takes its place only once complete.
  }
  if (sx.CopyBuffer.empty()) sx.CopyBuffer.resize(CopyBlockSize);
  LongCopyProgress progress(sx, source, target);
  TransferDetails details;
  details.sourceAttributes = sourceAttributes;
  details.progress = [&progress](std::int64_t copied, std::int64_t size) {
    progress.Update(copied, size);
  };
  CopyResult result = TransferFile(cx, source, target, sourceIsCdrom, sx.CopyBuffer, &details);
  progress.Finish();
  if (result == CopyResult::OpenFailed || result == CopyResult::CreateFailed ||
      result == CopyResult::Incomplete) {
    ++sx.FailedFiles;
    std::string_view name = source.substr(source.find_last_of('\\') + 1);
    NoteNotCopied(sx, name, CopyErrorText(details.error));
  }
  return result;
}

void CopyAllFiles(Setup& sx) {
  Context& cx = sx.cx;
  if (sx.SourceDirectory.view().ends_with('\\')) {
    sx.SourceDirectory = sx.SourceDirectory.view().substr(0, sx.SourceDirectory.size() - 1);
  }
  std::string sourcePrefix = sx.SourceDirectory.str() + "\\";
  std::string targetPrefix = sx.InstallDirectory.str() + "\\";
  // Copies a run that was killed left half made are not taken for files of the installation.
  cx.pc.dos.RemoveStaleTemporaryFiles(sx.InstallDirectory);
  const std::vector<FoundFile> files = FindFiles(cx, sourcePrefix, CopiedFiles);
  CheckFreeSpace(sx, files, targetPrefix);

  sx.FilesCopied = true;
  bool cdrom = SourceIsCdrom(sx);
  OpenProgressWindow(sx);
  for (const FoundFile& file : files) {
    std::string source = sourcePrefix + file.Name.str();
    std::string target = targetPrefix + file.Name.str();
    CopyResult result = CopyResult::OpenFailed;
    if (file.RegularFile) {
      result = CopyOneFile(sx, source, target, cdrom, file.Attr);
    } else {
      ++sx.SkippedEntries;
      NoteNotCopied(sx, file.Name, "not a file");
    }
    ShowProgress(sx, result, source, target);
    cx.pc.PresentIfDue();
  }
  CloseWindow(cx, sx.Background);

  RemoveConfigFile(sx);
  cx.pc.dos.ChDir(sx.InstallDirectory.view().substr(0, 3));
}
