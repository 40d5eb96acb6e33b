#include "vorline/viewer.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/pc/pc.h"
#include "toolkit/colours.h"
#include "toolkit/context.h"
#include "toolkit/listsearch.h"
#include "toolkit/msgbox.h"
#include "toolkit/system.h"

namespace {

// A file that exists but cannot be opened or read (a directory of that name, no permission, a
// read fault): the user is told, and nothing else of the program is touched.
void ReportUnreadable(Context& cx, std::string_view fileName) {
  ShowMessage(cx, "This Dir_Info file cannot be read:", ShortenPath(fileName, 56), "");
}

// The path of the file a search for fileName found: its directory part and the entry's name,
// which for a pattern is the file's own. Nothing when that does not fit in 79 characters.
std::optional<ShortText<79>> FoundPath(std::string_view fileName, const SearchRec& found) {
  std::size_t end = fileName.find_last_of("\\:");
  std::string path(fileName.substr(0, end == std::string_view::npos ? 0 : end + 1));
  path += found.Name.view();
  if (path.size() > ShortText<79>::Capacity) return std::nullopt;
  return ShortText<79>(path);
}

}  // namespace

int FindTextFile(Context& cx, std::string_view fileName, SearchRec& found) {
  // A name beyond 79 characters is not cut: its first 79 may name another file.
  if (fileName.size() > ShortText<79>::Capacity) return DosError::FileNotFound;
  return cx.pc.dos.FindFirst(fileName, DosAttr::AnyFile & ~DosAttr::Directory, found);
}

void ShowTextFile(Context& cx, TextViewer& viewer, std::string_view fileName, int column, int row,
                  int height, int width) {
  std::optional<ShortText<79>> path;
  if (FindTextFile(cx, fileName, viewer.FoundFile) == 0)
    path = FoundPath(fileName, viewer.FoundFile);
  if (!path) {
    viewer.Result = NoFileResult;
    return;
  }
  InitPickList(cx, viewer);
  ResetPickList(cx, viewer);
  viewer.ListColumn = column;
  viewer.ListRow = row;
  viewer.Rows = height;
  viewer.ColumnWidth = width + 2;
  viewer.VisibleWidth = width;
  viewer.HScroll = true;
  viewer.HArrows = true;
  viewer.HOffset = 1;

  InitWindow(cx, viewer.Frame);
  SetShadow(viewer.Frame, true);
  SetWindowColours(viewer.Frame.Colours, viewer.Colours.DialogFg, viewer.Colours.DialogBg);
  // Shortened as need be, so that the frame always shows which file this is: a title is drawn
  // only when it leaves a cell free on each side.
  SetTitle(viewer.Frame, ShortenPath(*path, width - 3));
  OpenWindow(cx, viewer.Frame, column - 1, row, width, height, 1, true);

  const int loaded = LoadTextFile(cx, viewer, *path);
  if (loaded == LoadStopped) {  // Esc during a long load: the viewer does not open
    CloseWindow(cx, viewer.Frame);
    ReleaseTextLines(cx, viewer);
    viewer.Result = "";
    return;
  }
  if (loaded != 0) {
    ReportUnreadable(cx, *path);
    if (viewer.LineCount == 0) {  // nothing to show or pick
      CloseWindow(cx, viewer.Frame);
      viewer.Result = "";
      return;
    }
  }
  // Sideways scrolling reaches the last character of the longest line and no further.
  viewer.LineWidth = std::max<std::uint16_t>(viewer.LongestLine, static_cast<std::uint16_t>(width));
  viewer.Search = ListTextSearch();
  RunPickList(cx, viewer, std::span(viewer.LineRefs).first(viewer.LineCount), viewer.Key);
  CloseWindow(cx, viewer.Frame);
  ReleaseTextLines(cx, viewer);
}
