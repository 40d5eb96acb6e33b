#include "vorline/main.h"

#include "platform/core/cp437.h"
#include "platform/pc/pc.h"
#include "toolkit/context.h"
#include "toolkit/mouse.h"
#include "toolkit/system.h"
#include "vorline/form.h"
#include "vorline/text_reader.h"

namespace {

constexpr std::size_t CodeWidth = 13;
constexpr std::size_t RemarkField = 59;
constexpr std::size_t RemarkColumn = 17;  // 1-based column where the remark starts
constexpr std::string_view DirLineFileName = "VOR_DIF.INF";

// Reading and writing name the file alike, so that on a host that holds both VOR_DIF.INF and
// vor_dif.inf the line is written back to the file it was read from.
ShortText<79> DirLineFile(const Vorline& vx) {
  ShortText<79> name = vx.StartDirectory;
  name += "\\";
  name += DirLineFileName;
  return name;
}

}  // namespace

ShortText<79> ReadStartDirectory(Context& cx) {
  std::string dir;
  if (cx.pc.dos.CurrentDirectoryTooDeep()) {
    throw ProgramFailure{
        "the current directory is too deep: its host path is longer than the host can name"};
  }
  if (cx.pc.dos.CurrentDrive() < 0 || cx.pc.dos.GetDir(0, dir) != 0) {
    throw ProgramFailure{"the current directory lies on no drive; map one with VOR_DRIVES"};
  }
  if (dir.size() == 3) dir.pop_back();  // "C:\" names the root as "C:"
  // Names are cut to 79 characters: a longer one would read or write another file.
  if (dir.size() + DirLineFileName.size() + 1 > ShortText<79>::Capacity) {
    throw ProgramFailure{"the current directory " + Cp437ToUtf8(dir) +
                         " is too deep: the DOS path of its VOR_DIF.INF must fit in 79 characters;"
                         " map a drive nearer to it with VOR_DRIVES"};
  }
  return dir;
}

void SplitDirLine(std::string_view line, AttributeCode& code, ShortText<255>& remark) {
  code = line.size() > 1 ? line.substr(1, CodeWidth) : std::string_view();
  remark = line.size() > RemarkColumn ? line.substr(RemarkColumn - 1, line.size() - RemarkColumn)
                                      : std::string_view();
}

DirLine BuildDirLine(std::string_view code, std::string_view remark) {
  std::string line = " ";
  line += code.substr(0, CodeWidth);
  line.append(CodeWidth - std::min(code.size(), CodeWidth), ' ');
  line += " [";
  constexpr std::size_t MaxRemark = DirLine::Capacity - (RemarkColumn - 1) - 1;
  line += remark.substr(0, MaxRemark);
  std::size_t used = std::min(remark.size(), MaxRemark);
  line.append(used < RemarkField ? RemarkField - used : 1, ' ');
  return line;
}

void ReadDirLine(Vorline& vx, DirLine& line, AttributeCode& code, ShortText<255>& remark) {
  ShortText<79> name = DirLineFile(vx);
  DosFile file;
  if (FileExists(vx.cx, name) && vx.cx.pc.dos.Open(name, OpenMode::Read, file) == 0) {
    line = "";
    // Only the line's first 255 characters count: a huge file is not read to its end, unless a
    // line feed among them makes the rest worth searching for a carriage return.
    vx.cx.pc.dos.ReadLineStart(file, line);
    vx.cx.pc.dos.Close(file);
    // A file written on Linux, with no carriage return at all, ends its first line at the first
    // line feed, as info files and VOR_SCAN.DAT do; in any other file a line feed is a character.
    const std::size_t lineFeed = line.view().find('\n');
    bool lineFeedEnds = false;
    if (lineFeed != std::string_view::npos &&
        ReadLineFeedEnds(vx.cx.pc.dos, file, name, lineFeedEnds) == 0 && lineFeedEnds) {
      line.Truncate(lineFeed);
    }
    SplitDirLine(line, code, remark);
    return;
  }
  // No file, or an entry of that name that cannot be read as one (a directory, a dangling link).
  remark = NoFileRemark;
  code = "             ";
  line = "";
}

void WriteDirLine(Vorline& vx, std::string_view code, std::string_view remark,
                  std::string_view lineAsRead) {
  if (remark == NoFileRemark || remark == AltNoFileRemark) return;
  DirLine line = BuildDirLine(code, remark);
  if (line == lineAsRead) return;
  // Replaced whole or not at all; a refusal (read-only file, CD-ROM) is silent.
  vx.cx.pc.dos.ReplaceFile(DirLineFile(vx), line.view());
}

void RunVorline(Vorline& vx) {
  Context& cx = vx.cx;
  StartToolkit(cx);
  vx.ProgramDirectory = GetProgramDirectory(cx);
  vx.StartDirectory = ReadStartDirectory(cx);
  cx.pc.dos.RemoveStaleTemporaryFiles(vx.StartDirectory);
  vx.SearchDirectory = vx.StartDirectory;
  cx.colours.CurrentColourScheme = cx.screen.ColourDisplay ? 4 : 1;
  cx.buttons.HelpLineAllowed = false;

  DirLine line;
  AttributeCode code;
  ShortText<255> remark;
  ReadDirLine(vx, line, code, remark);
  ShowMouse(cx, cx.mouse.EventBlock);
  EditDirLine(vx, remark, code);
  WriteDirLine(vx, code, remark, line);
  ExitProgram(cx, false, "");
}
