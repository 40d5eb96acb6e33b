#include "vorline/infofile.h"

#include <memory>
#include <string>

#include "platform/pc/pc.h"
#include "toolkit/context.h"
#include "toolkit/msgbox.h"
#include "toolkit/system.h"
#include "vorline/text_reader.h"
#include "vorline/viewer.h"

namespace {

constexpr std::string_view DefaultScanLines[] = {
    "; Note",
    ";      Lines whith a ; are remarklines and not seen by VOR.",
    ";      You can use the ; to disable a line.",
    "; ---------------------------------------------------------",
    "; Info file list, Search for files (Topdown)",
    ";",
    "; You may add (max 30 file names) to this list,",
    "; add the most important filnames first.",
    ";",
    "; Note VOR_DIF.INF should be the first filename",
    ";      for a correct procedure at the get_info button.",
    "; ---------------------------------------------------------",
    "VOR_DIF.INF",
    "FILE_ID.DIZ",
    "VENDINFO.DIZ",
    "SDN.ID",
    "DESC.SDI",
    "HSB.TXT",
    "FILES.BBS",
    "READ.ME",
    "README.1ST",
    "README.DOC",
    "README.TXT",
};

const std::string& DefaultText() {
  static const std::string text = [] {
    std::string all;
    for (std::string_view line : DefaultScanLines) {
      all += line;
      all += "\r\n";
    }
    return all;
  }();
  return text;
}

std::optional<ShortText<79>> ScanFilePath(const Vorline& vx) {
  if (vx.ProgramDirectory.empty()) return std::nullopt;
  return JoinDosPath(vx.ProgramDirectory, "", ScanFileName);
}

// Takes the lines of a scan file into the list: comments skipped, names cut to 12 characters.
bool TakeName(InfoFileList& list, const ShortText<255>& line) {
  if (list.Count >= MaxInfoFiles) return false;
  if (line.empty() || line[0] != ';') list.Names[list.Count++] = line;
  return list.Count < MaxInfoFiles;
}

}  // namespace

std::string_view DefaultScanFileText() {
  return DefaultText();
}

std::optional<ShortText<79>> JoinDosPath(std::string_view directory, std::string_view separator,
                                         std::string_view name) {
  if (directory.size() + separator.size() + name.size() > ShortText<79>::Capacity) {
    return std::nullopt;
  }
  std::string path(directory);
  path += separator;
  path += name;
  return ShortText<79>(path);
}

void WriteDefaultScanFile(Vorline& vx) {
  std::optional<ShortText<79>> path = ScanFilePath(vx);
  if (!path || FileExists(vx.cx, *path)) return;
  // Written whole or not at all; a directory that cannot be written (a CD-ROM) is silent.
  vx.cx.pc.dos.ReplaceFile(*path, DefaultText());
}

void LoadInfoFileList(Vorline& vx, InfoFileList& list) {
  list.Count = 0;
  ShortText<255> line;
  auto take = [&] { return TakeName(list, line); };
  if (vx.ProgramDirectory.empty()) {
    // Outside every drive there is no place for the file; "VOR_SCAN.DAT" alone would name one
    // in the current directory.
    SplitTextLines(DefaultText(), false, line, take);
    return;
  }
  WriteDefaultScanFile(vx);
  std::optional<ShortText<79>> path = ScanFilePath(vx);
  if (!path) return;
  DosFile file;
  TextKind kind;
  vx.reader.ReadLines(vx.cx.pc.dos, file, *path, false, line, kind, take);
}

bool SearchInfoFile(Vorline& vx, const InfoFileList& list, std::string_view directory) {
  auto exists = [&](std::string_view name) {
    if (name.empty()) return false;  // the directory itself is no info file
    std::optional<ShortText<79>> path = JoinDosPath(directory, "\\", name);
    // As the viewer looks for it: a pattern finds its first file, and a directory is no file.
    SearchRec found;
    return path && FindTextFile(vx.cx, *path, found) == 0;
  };
  if (exists(PreferredInfoFile)) {
    vx.FoundName = PreferredInfoFile;
    return true;
  }
  vx.FoundName = "";
  // The first name is never tried: by default it is VOR_DIF.INF, the directory line itself.
  for (std::size_t i = 1; i < list.Count; ++i) {
    vx.FoundName = list.Names[i];
    if (exists(vx.FoundName)) return true;
  }
  return false;
}

ShortText<79> FindInfoFile(Vorline& vx) {
  Context& cx = vx.cx;
  for (;;) {
    InfoFileList list;
    LoadInfoFileList(vx, list);
    if (vx.SearchDirectory.size() == 3) vx.SearchDirectory.Truncate(2);  // "C:\" is the root "C:"
    if (SearchInfoFile(vx, list, vx.SearchDirectory)) return vx.SearchDirectory;
    if (vx.SearchDirectory.size() <= 3) {
      ShowMessage(cx, "Done", "No Dir_Info files found!", "", AlertOptions());
      return vx.SearchDirectory;
    }
    Beep(cx);
    if (!AskYesNo(cx, ShortenPath(vx.SearchDirectory, 30), "No Dir_Info file found!",
                  "search one dirlevel higher?.")) {
      return vx.SearchDirectory;
    }
    std::size_t backslash = vx.SearchDirectory.view().rfind('\\');
    if (backslash == std::string_view::npos) return vx.SearchDirectory;
    vx.SearchDirectory.Truncate(backslash);
  }
}

ShortText<255> PickInfoLine(Vorline& vx) {
  Context& cx = vx.cx;
  FindInfoFile(vx);
  auto viewer = std::make_unique<TextViewer>();
  std::optional<ShortText<79>> path = JoinDosPath(vx.SearchDirectory, "\\", vx.FoundName);
  // No name, or one that does not fit, names no file (the directory itself is none).
  if (path && !vx.FoundName.empty()) {
    ShowTextFile(cx, *viewer, *path, 11, 5, 7 + cx.system.ExtraRows, 60);
  } else {
    viewer->Result = NoFileResult;  // a name that does not fit names no file
  }
  ShortText<255> picked;
  if (viewer->Result == NoFileResult) {
    ShowMessage(cx, "No Dir_Info file present", "in this directory.", "");
  } else if (!viewer->Result.empty()) {
    std::size_t from = viewer->HOffset > 0 ? viewer->HOffset - 1u : 0u;
    if (from < viewer->Result.size()) picked = viewer->Result.view().substr(from);
  }
  return picked;
}
