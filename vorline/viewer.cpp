#include "vorline/viewer.h"

#include <algorithm>

#include "toolkit/context.h"
#include "toolkit/msgbox.h"
#include "toolkit/system.h"

namespace {

// A file that exists but cannot be opened or read (a directory of that name, no permission, a
// read fault): the user is told, and nothing else of the program is touched.
void ReportUnreadable(Context& cx, std::string_view fileName) {
  ShowMessage(cx, "This Dir_Info file cannot be read:", ShortenPath(fileName, 56), "");
}

}  // namespace

void ShowTextFile(Context& cx, TextViewer& viewer, std::string_view fileName, std::uint8_t column,
                  std::uint8_t row, std::uint8_t height, std::uint8_t width) {
  // A name beyond 79 characters is not cut: its first 79 may name another file.
  if (fileName.size() > ShortText<79>::Capacity ||
      cx.pc.dos.FindFirst(fileName, DosAttr::AnyFile, viewer.FoundFile) != 0) {
    viewer.Result = NoFileResult;
    return;
  }
  InitPickList(cx, viewer);
  ResetPickList(cx, viewer);
  viewer.ListColumn = column;
  viewer.ListRow = row;
  viewer.Rows = height;
  viewer.ColumnWidth = static_cast<std::uint8_t>(width + 2);
  viewer.VisibleWidth = width;
  viewer.HScroll = true;
  viewer.HArrows = true;
  viewer.HOffset = 1;

  InitWindow(cx, viewer.Frame);
  SetShadow(viewer.Frame, true);
  SetWindowColours(viewer.Frame.Colours, viewer.Colours.DialogFg, viewer.Colours.DialogBg);
  SetTitle(viewer.Frame, fileName);
  OpenWindow(cx, viewer.Frame, static_cast<std::uint8_t>(column - 1), row, width, height, 1, true);

  const int loaded = LoadTextFile(cx, viewer, fileName);
  if (loaded == LoadStopped) {  // Esc during a long load: the viewer does not open
    CloseWindow(cx, viewer.Frame);
    ReleaseTextLines(cx, viewer);
    viewer.Result = "";
    return;
  }
  if (loaded != 0) {
    ReportUnreadable(cx, fileName);
    if (viewer.LineCount == 0) {  // nothing to show or pick
      CloseWindow(cx, viewer.Frame);
      viewer.Result = "";
      return;
    }
  }
  // Sideways scrolling reaches the last character of the longest line; the list counts widths in
  // 8 bits, and its last column for a width of 255 is still the 255th character.
  std::size_t longest = std::min<std::size_t>(viewer.LongestLine, 255);
  viewer.LineWidth = static_cast<std::uint8_t>(std::max<std::size_t>(longest, width));
  RunPickList(cx, viewer, viewer.LineRefs.data(), sizeof(LineRef),
              static_cast<std::int16_t>(viewer.LineCount), viewer.Key);
  CloseWindow(cx, viewer.Frame);
  ReleaseTextLines(cx, viewer);
}
