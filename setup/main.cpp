#include "setup/main.h"

#include <string>

#include "platform/core/cp437.h"
#include "platform/pc/pc.h"
#include "setup/copy.h"
#include "toolkit/colours.h"
#include "toolkit/context.h"
#include "toolkit/mouse.h"
#include "toolkit/msgbox.h"
#include "toolkit/screen.h"
#include "toolkit/system.h"

namespace {

// The project's own contact lines on rows 23 and 24.
constexpr std::string_view ContactLine =
    "Questions and bug reports: the issue tracker of the project";
constexpr std::string_view WebLine = "Source and releases: https://example.org/vortalis/vor";

constexpr int FieldWidth = 30;
constexpr std::uint8_t DirectoryAttribute = DosAttr::Directory;

bool DirectoryFound(Context& cx, std::string_view name) {
  SearchRec search;
  return cx.pc.dos.FindFirst(name, DirectoryAttribute, search) == 0;
}

bool IsCompletePath(std::string_view path) {
  return path.size() >= 4 && path[1] == ':' && path[2] == '\\';
}

// Makes every missing level of the path, from the one below the root down. False when one cannot
// be made.
bool CreateLevels(Context& cx, std::string_view path) {
  std::size_t length = path.size();
  std::size_t p = 4;  // 1-based, the first character after "C:\"
  while (p <= length) {
    while (path[p - 1] != '\\' && p < length) ++p;
    std::string_view level = path.substr(0, path[p - 1] == '\\' ? p - 1 : p);
    if (!DirectoryFound(cx, level) && cx.pc.dos.MkDir(level) != 0) return false;
    ++p;
  }
  return true;
}

// Asks for the installation directory until one leads on, and copies into it. Cancel ends the run.
void InstallFiles(Setup& sx) {
  Context& cx = sx.cx;
  for (;;) {
    bool cancelled = false;
    AskText(cx, sx.InstallDirectory, "Installation directory", FieldWidth, cancelled);
    sx.InstallDirectory = UpperCase(sx.InstallDirectory);
    if (cancelled) ShowClosingMessages(sx);
    if (SamePath(cx, sx.InstallDirectory, sx.SourceDirectory)) {
      ShowMessage(cx, "", "Can't copy to source directory", "");
      continue;
    }
    if (!IsCompletePath(sx.InstallDirectory)) {
      ShowMessage(cx, "", "Not a complete path", "");
      continue;
    }
    if (DirectoryFound(cx, sx.InstallDirectory)) {
      std::string line = "Directory " + sx.InstallDirectory.str() + " exist allready";
      if (!AskYesNo(cx, line, "use this directory?", "", AlertOptions())) ShowClosingMessages(sx);
      CopyAllFiles(sx);
      return;
    }
    if (!CreateLevels(cx, sx.InstallDirectory)) {
      ShowMessage(cx, "", "Cannot create directory", "");
      continue;
    }
    CopyAllFiles(sx);
    return;
  }
}

// Writes VOR.BAT and VORLINE.BAT into the current directory; each either holds all its lines or,
// when it cannot be written, the contents it had. Ends the run after a failure.
void WriteBatchFiles(Setup& sx) {
  Context& cx = sx.cx;
  // A batch file half replaced by a run that was killed left its temporary file here.
  std::string here;
  if (cx.pc.dos.GetDir(0, here) == 0) cx.pc.dos.RemoveStaleTemporaryFiles(here);
  if (cx.pc.dos.ReplaceFile("VOR.BAT", BatchFileText(sx.InstallDirectory, "VOR.EXE")) != 0) {
    ShowMessage(cx, "", "Error creating batchfile", "");
    cx.pc.dos.ChDir(sx.SavedDirectory);
    ShowClosingMessages(sx);
  }
  sx.BatchCreated = true;
  if (cx.pc.dos.ReplaceFile("VORLINE.BAT", BatchFileText(sx.InstallDirectory, "VORLINE.EXE")) !=
      0) {
    ShowMessage(cx, "", "Error creating batchfile VORLINE.BAT", "");
    cx.pc.dos.ChDir(sx.SavedDirectory);
    ShowClosingMessages(sx);
  }
  cx.pc.dos.ChDir(sx.SavedDirectory);
}

// The batch question and directory, then the two batch files.
[[noreturn]] void CreateBatchFiles(Setup& sx) {
  Context& cx = sx.cx;
  if (!AskYesNo(cx, "Create VOR.BAT startup batchfile?", "(then Vor starts from every directory)",
                "Choose Cancel to exit to Dos")) {
    ShowClosingMessages(sx);
  }
  sx.BatchDirectory = "C:\\";
  for (;;) {
    bool cancelled = false;
    AskText(cx, sx.BatchDirectory, " Place for batchfile ", FieldWidth, cancelled);
    if (cancelled) ShowClosingMessages(sx);
    std::string current;
    cx.pc.dos.GetDir(0, current);
    sx.SavedDirectory = current;
    CheckDrivePath(cx, sx.Checks, sx.BatchDirectory);
    std::string_view batch = sx.BatchDirectory;
    bool rooted = batch.size() >= 3 && batch[1] == ':' && batch[2] == '\\';
    if (rooted && batch.size() == 3 && sx.Checks.DriveCheck.Failed) {
      cx.pc.dos.ChDir(sx.SavedDirectory);
      continue;
    }
    if (rooted && batch.size() != 3 && !DirectoryFound(cx, batch)) {
      ShowMessage(cx, "Enter a existing path", "Use C:\\ as location if you're not sure", "");
      cx.pc.dos.ChDir(sx.SavedDirectory);
      continue;
    }
    // A directory the check could not reach, named in another form (no drive, no backslash),
    // must not receive the files in whatever directory is current: ask again.
    if (sx.Checks.DriveCheck.Failed) {
      cx.pc.dos.ChDir(sx.SavedDirectory);
      continue;
    }
    WriteBatchFiles(sx);
    ShowClosingMessages(sx);
  }
}

}  // namespace

ToolkitSettings SetupToolkitSettings() {
  ToolkitSettings settings;
  settings.IdlePeriod = 30000;
  settings.HiddenCursorStart = 20;
  settings.HiddenCursorEnd = 0;
  settings.ButtonTableSize = 11;
  settings.TextEntryClearsFourthHelp = false;
  return settings;
}

std::string BatchFileText(std::string_view installDirectory, std::string_view program) {
  std::string text = "@Echo off\r\n";
  text += installDirectory;
  text += "\\";
  text += program;
  text += " %1\r\n";
  return text;
}

namespace {

// "1 file", "3 files".
std::string Counted(int count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

NotCopiedSummary SummariseNotCopied(const Setup& sx) {
  NotCopiedSummary summary;
  if (sx.FailedFiles > 0) summary.counts = Counted(sx.FailedFiles, "file", "files") + " not copied";
  if (sx.SkippedEntries > 0) {
    if (!summary.counts.empty()) summary.counts += ", ";
    summary.counts += Counted(sx.SkippedEntries, "entry", "entries") + " skipped";
  }
  summary.counts += ":";
  // The names and reasons fill two lines, as many as fit; "..." says that more follow.
  constexpr std::size_t Width = 58;
  constexpr std::string_view More = ", ...";
  const std::size_t total = static_cast<std::size_t>(sx.FailedFiles + sx.SkippedEntries);
  std::size_t named = 0;
  for (std::size_t line = 0; line < summary.names.size(); ++line) {
    std::string& text = summary.names[line];
    const bool lastLine = line + 1 == summary.names.size();
    for (; named < sx.NotCopied.size(); ++named) {
      const NotCopiedEntry& entry = sx.NotCopied[named];
      std::string item = entry.Name.str() + " (" + entry.Reason + ")";
      std::string joined = text.empty() ? item : text + ", " + item;
      // Room for what must follow: the comma that goes on to the next line, or "...".
      const std::size_t after = named + 1 == total ? 0 : lastLine ? More.size() : 1;
      if (!text.empty() && joined.size() + after > Width) break;
      text = std::move(joined);
    }
    if (named < total && !lastLine) text += ",";
  }
  if (named < total) summary.names.back() += summary.names.back().empty() ? "..." : More;
  return summary;
}

ShortText<255> ReadSourceDirectory(Context& cx) {
  std::string dir;
  if (cx.pc.dos.CurrentDrive() < 0 || cx.pc.dos.GetDir(0, dir) != 0) {
    throw ProgramFailure{"the current directory lies on no drive; map one with VOR_DRIVES"};
  }
  // The copy names the files of this directory with at most 79 characters before their names.
  if (dir.size() + 1 > 79) {
    throw ProgramFailure{"the current directory " + Cp437ToUtf8(dir) +
                         " is too deep: its DOS path must fit in 78 characters"};
  }
  return dir;
}

bool SamePath(Context& cx, std::string_view a, std::string_view b) {
  if (UpperCase(a) == UpperCase(b)) return true;
  std::string hostA, hostB;
  if (cx.pc.dos.ResolveHost(a, hostA) == 0 && cx.pc.dos.ResolveHost(b, hostB) == 0 &&
      hostA == hostB)
    return true;
  // One directory reached by two host paths (a bind mount): copying onto it would delete the
  // source files as they are overwritten.
  return cx.pc.dos.SameEntry(a, b);
}

void ShowSetupScreen(Setup& sx) {
  Context& cx = sx.cx;
  Window& w = sx.Background;
  InitWindow(cx, w);
  SetColourScheme(cx, w.Colours, cx.screen.ColourDisplay ? 4 : 1);
  SetWindowColours(w.Colours, w.Colours.WindowBg, w.Colours.WindowFg);
  SetTitle(w, " Install/Setup: VORTALIS \"VOR\" ");
  DrawWindowWithArea(cx, w, 6, 4, 68, 15, 1, true);
  HideCursor(cx);
  WriteCentred(cx, 18, "Use Tab to change buttons");
  WriteCentred(cx, 19, "Press Enter to activate a button");
}

void ShowClosingMessages(Setup& sx) {
  Context& cx = sx.cx;
  const MessageOptions alert = AlertOptions();
  constexpr std::string_view StartLine = "Start VOR by typing \"VOR\" at the dosprompt";
  if (sx.FailedFiles > 0 || sx.SkippedEntries > 0) {
    const NotCopiedSummary summary = SummariseNotCopied(sx);
    MessageOptions options = alert;
    options.ExtraTopLine = "Installation/setup not complete";
    options.ExtraBottomLine = sx.BatchCreated ? "VOR.BAT created" : "VOR.BAT not created";
    ShowMessage(cx, summary.counts, summary.names[0], summary.names[1], options);
  } else if (!sx.FilesCopied && !sx.BatchCreated) {
    ShowMessage(cx, "", " Installation/setup not complete, terminated by user", "", alert);
  } else if (sx.FilesCopied && sx.BatchCreated) {
    ShowMessage(cx, "Installation/setup complete", "VOR.BAT created and files copied", StartLine,
                alert);
  } else if (sx.BatchCreated) {
    ShowMessage(cx, "VOR.BAT created", StartLine, "", alert);
  } else {
    ShowMessage(cx, "Installation/setup complete", "Files are copied", StartLine, alert);
  }

  QueryCdDriverVersion(cx, sx.Checks);
  const CdDriverVersion& version = sx.Checks.Version;
  if (version.Major == 2 && (version.Minor == 21 || version.Minor == 22)) {
    Bell(cx);
    MessageOptions options = alert;
    options.ExtraTopLine = "This version of Mscdex.exe cannot copy/move/open";
    options.ExtraBottomLine = "whitch could accur on some cd-roms";
    ShowMessage(cx, "filenames starting with ! # $ % & ( ) or - ", "e.g. $GAME.ZIP or !CARBASE.DOC",
                "please upgade to version 2.23+ to avoid problems", options);
  }
  ExitProgram(cx, true, "");
}

void RunSetup(Setup& sx) {
  Context& cx = sx.cx;
  StartToolkit(cx, StartOrder::MouseLast);
  cx.buttons.HelpLineAllowed = false;
  cx.crt.ClearScreen();
  SetColours(cx, 15, 0);
  WriteCentred(cx, 23, ContactLine);
  WriteCentred(cx, 24, WebLine);
  SetColours(cx, 7, 0);
  ShowMouse(cx, cx.mouse.EventBlock);
  sx.InstallDirectory = "C:\\VOR";
  ShowSetupScreen(sx);
  sx.SourceDirectory = ReadSourceDirectory(cx);

  const std::uint8_t ChoiceResult =
      AskChoice(cx, " ~Install", " ~Option", "Install Vor on Harddisk?",
                "Choose option to create batchfile", "");
  switch (ChoiceResult) {
    case 1:
      InstallFiles(sx);
      break;
    case 2:
      sx.InstallDirectory = sx.SourceDirectory;
      break;
    default:
      ShowClosingMessages(sx);
  }
  CreateBatchFiles(sx);
}
