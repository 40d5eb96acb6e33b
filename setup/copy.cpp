#include "setup/copy.h"

#include <string>

#include "setup/main.h"
#include "toolkit/context.h"
#include "toolkit/msgbox.h"

namespace {

constexpr int ProgressWidth = 58;
constexpr int SourceRow = 11, TargetRow = 13;
// Normal, read-only, system and archive files: no hidden files, no directories.
constexpr std::uint8_t CopiedFiles = DosAttr::ReadOnly | DosAttr::System | DosAttr::Archive;

void OpenProgressWindow(Setup& sx) {
  Context& cx = sx.cx;
  Window& w = sx.Background;
  SetTitle(w, "");
  SetWindowColours(w.Colours, w.Colours.WindowBg, w.Colours.WindowFg);
  OpenWindow(cx, w, 10, 8, 60, 5, 2, true);
  WriteCentred(cx, 9, "Copying ....");
  WriteCentred(cx, 10, "source:");
  WriteCentred(cx, 12, "target:");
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

}  // namespace

void ShowProgress(Setup& sx, CopyResult result, std::string_view source, std::string_view target) {
  Context& cx = sx.cx;
  SetColours(cx, sx.Background.Colours.WindowFg, sx.Background.Colours.WindowBg);
  ShortText<255> blank = Replicate(ProgressWidth, ' ');
  WriteCentred(cx, SourceRow, blank);
  WriteCentred(cx, TargetRow, blank);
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

CopyResult CopyOneFile(Setup& sx, std::string_view source, std::string_view target,
                       bool sourceIsCdrom) {
  Context& cx = sx.cx;
  // The installation directory is never the source directory itself (the dialogue refuses it
  // however it is named), so the same text is the only way a file could be copied onto itself.
  if (UpperCase(source) == UpperCase(target)) return CopyResult::SameName;
  if (EntryExists(cx, target)) {
    cx.msgbox.NextAlert = true;
    if (!sx.CopyAllMode) {
      cx.msgbox.NextCancelLabel = " ~CopyAll";
      AskChoice(cx, "   ~Ok", "~SkipFile", target, "File exits", "overwrite this file?");
      if (cx.msgbox.ChoiceResult == 2) return CopyResult::Skipped;
      if (cx.msgbox.ChoiceResult == 0) sx.CopyAllMode = true;
    }
    cx.pc.dos.SetFAttr(target, DosAttr::Archive);
    cx.pc.dos.Erase(target);
  }
  if (sx.CopyBuffer.empty()) sx.CopyBuffer.resize(CopyBlockSize);
  return TransferFile(cx, source, target, sourceIsCdrom, sx.CopyBuffer);
}

void CopyAllFiles(Setup& sx) {
  Context& cx = sx.cx;
  sx.FilesCopied = true;
  bool cdrom = SourceIsCdrom(sx);
  OpenProgressWindow(sx);
  if (sx.SourceDirectory.view().ends_with('\\')) {
    sx.SourceDirectory = sx.SourceDirectory.view().substr(0, sx.SourceDirectory.size() - 1);
  }
  std::string sourcePrefix = sx.SourceDirectory.str() + "\\";
  std::string targetPrefix = sx.InstallDirectory.str() + "\\";

  SearchRec search;
  int found = cx.pc.dos.FindFirst(sourcePrefix + "*.*", CopiedFiles, search);
  while (found == 0) {
    std::string source = sourcePrefix + search.Name.str();
    std::string target = targetPrefix + search.Name.str();
    CopyResult result = CopyOneFile(sx, source, target, cdrom);
    ShowProgress(sx, result, source, target);
    cx.pc.PresentIfDue();
    found = cx.pc.dos.FindNext(search);
  }
  CloseWindow(cx, sx.Background);

  RemoveConfigFile(sx);
  cx.pc.dos.ChDir(sx.InstallDirectory.view().substr(0, 3));
}
