// The directory line editor's main flow: start-up, and reading and writing the directory line,
// the first line of VOR_DIF.INF in the directory the program was started in.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/program_exit.h"
#include "platform/core/short_text.h"
#include "vorline/text_reader.h"

struct Context;

inline constexpr std::string_view NoFileRemark = "No vor-dif.inf file found.";
inline constexpr std::string_view AltNoFileRemark = "Geen vor-dif.inf bestand aanwezig.";

// The AttributeCode is 13 characters when built by the form; one read from a file may be shorter.
using AttributeCode = ShortText<13>;
using DirLine = ShortText<255>;

// The program-wide values of vorline beside the toolkit's.
struct Vorline {
  explicit Vorline(Context& toolkit) : cx(toolkit) {}
  Context& cx;
  ShortText<79> StartDirectory;    // "C:\GAMES\DOOM", or "C:" for a root
  ShortText<79> ProgramDirectory;  // "D:\VOR\", with its trailing backslash; empty outside drives
  // Where the next Get Dir_Info starts looking for an info file, and the name its last search
  // chose; both live for the whole run.
  ShortText<79> SearchDirectory;
  ShortText<12> FoundName;
  TextReader reader;  // reads VOR_SCAN.DAT
};

// The start directory as the directory line file's directory: a root loses its backslash. Throws
// ProgramFailure when the current directory lies on no drive or is too deep to be named.
ShortText<79> ReadStartDirectory(Context& cx);

// Takes a line apart by column: the code is columns 2 to 14, the remark columns 17 up to but not
// including the last column.
void SplitDirLine(std::string_view line, AttributeCode& code, ShortText<255>& remark);
// One blank, the code (filled to 13 characters), " [", the remark and blanks to fill its field to
// 59 characters. A remark that does not leave room for a filling blank gets exactly one, so that
// it reads back unchanged; it is cut where the line would pass 255 characters.
DirLine BuildDirLine(std::string_view code, std::string_view remark);

void ReadDirLine(Vorline& vx, DirLine& line, AttributeCode& code, ShortText<255>& remark);
void WriteDirLine(Vorline& vx, std::string_view code, std::string_view remark,
                  std::string_view lineAsRead);

// The whole run, from the toolkit's start-up to ExitProgram.
void RunVorline(Vorline& vx);
