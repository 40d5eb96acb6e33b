// The installer's flow: start-up, the background screen, the questions around the copy, the batch
// files and the closing messages.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/short_text.h"
#include "setup/cdcheck.h"
#include "toolkit/windows.h"

struct Context;
struct ToolkitSettings;

// An entry of the source directory that the copy did not bring over, and why.
struct NotCopiedEntry {
  ShortText<255> Name;
  std::string Reason;
};

// The program-wide values of setup beside the toolkit's.
struct Setup {
  explicit Setup(Context& toolkit) : cx(toolkit) {}
  Context& cx;
  ShortText<255> SourceDirectory;         // as DOS gives it: "D:\VOR", a root "D:\"
  ShortText<255> InstallDirectory;        // "C:\VOR"; upper case once the user has entered it
  ShortText<255> BatchDirectory;          // "C:\" when first asked
  ShortText<79> SavedDirectory;           // current directory before each batch directory check
  bool FilesCopied = false;               // set as soon as the copy starts
  bool BatchCreated = false;              // set once VOR.BAT has been written
  bool CopyAllMode = false;               // existing targets are overwritten without asking
  int FailedFiles = 0;                    // files that could not be copied
  int SkippedEntries = 0;                 // entries that are no regular files (devices, links away)
  std::vector<NotCopiedEntry> NotCopied;  // the first of both, in the order they were met
  Window Background;                      // the background window, again the progress window
  CdCheckState Checks;
  std::vector<std::uint8_t> CopyBuffer;  // the one buffer of every file copy
};

// How setup's copy of the toolkit differs: a 5-minute idle period, the cursor hidden with the
// shape 20, 0 and room for 11 buttons in a dialog.
ToolkitSettings SetupToolkitSettings();

// The two lines of a start-up batch file for a program in the installation directory, each ending
// in CR LF.
std::string BatchFileText(std::string_view installDirectory, std::string_view program);

// The start directory. Throws ProgramFailure when the current directory lies on no drive, or is too
// deep for a file in it to be named.
ShortText<255> ReadSourceDirectory(Context& cx);
// Whether two directory names stand for the same directory: the same text without regard to case,
// or the same host directory.
bool SamePath(Context& cx, std::string_view a, std::string_view b);

// The lines of the closing summary that say what the copy did not bring over: the counts, then
// the first entries with their reasons on two lines.
struct NotCopiedSummary {
  std::string counts;
  std::array<std::string, 2> names;
};
NotCopiedSummary SummariseNotCopied(const Setup& sx);

void ShowSetupScreen(Setup& sx);
// The summary of what was done, the warning about old CD-ROM extensions, and the exit.
[[noreturn]] void ShowClosingMessages(Setup& sx);
// The whole run; it ends in ShowClosingMessages.
[[noreturn]] void RunSetup(Setup& sx);
