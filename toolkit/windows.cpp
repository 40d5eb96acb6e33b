/*
 * Draws framed boxes by turning a style number into a row of frame characters, building the top,
 * middle and bottom lines from it, and writing them row by row while the mouse is hidden. Colours,
 * title and shadow are set in the window record beforehand, and one draw uses up the shadow flag.
 * InitWindow comes first, as it records the screen size that clearing is limited to. OpenWindow
 * saves the screen before drawing and CloseWindow puts back the newest saved area, so windows
 * opened this way must close in reverse order.
 */
#include "toolkit/windows.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "toolkit/colours.h"
#include "toolkit/columns.h"
#include "toolkit/context.h"
#include "toolkit/mouse.h"
#include "toolkit/screen.h"
#include "toolkit/system.h"

namespace {

// Every window line is cut to this many characters, the width of the screen.
constexpr int LineLimit = 80;
using WindowLine = ShortText<LineLimit>;

// The field order is the column order of FrameTable, whose rows are filled in by position.
struct FrameChars {
  char TopLeft, Top, TopRight, Left, Right, BottomLeft, Bottom, BottomRight;
};

// Glyph, short enough for the tables below.
constexpr char Cp(unsigned char code) {
  return Glyph(code);
}

// Code page 437 frame characters, one row per style 0..6.
constexpr FrameChars FrameTable[] = {
    {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '},                                  // 0
    {Cp(218), Cp(196), Cp(191), Cp(179), Cp(179), Cp(192), Cp(196), Cp(217)},  // 1 ┌─┐││└─┘
    {Cp(201), Cp(205), Cp(187), Cp(186), Cp(186), Cp(200), Cp(205), Cp(188)},  // 2 ╔═╗║║╚═╝
    {Cp(219), Cp(223), Cp(219), Cp(219), Cp(219), Cp(219), Cp(220), Cp(219)},  // 3 █▀████▄█
    {Cp(218), Cp(196), Cp(183), Cp(179), Cp(186), Cp(212), Cp(205), Cp(188)},  // 4 ┌─╖│║╘═╝
    {Cp(201), Cp(196), Cp(187), Cp(179), Cp(179), Cp(200), Cp(196), Cp(188)},  // 5 ╔─╗││╚─╝
    {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '},                                  // 6
};

struct SeparatorJoints {
  char Left, Right;
};

// Joints of a separator line, one row per style 0..6.
constexpr SeparatorJoints SeparatorTable[] = {
    {' ', ' '},          // 0
    {Cp(195), Cp(180)},  // 1 ├ ┤
    {Cp(199), Cp(182)},  // 2 ╟ ╢
    {Cp(219), Cp(219)},  // 3 █ █
    {Cp(195), Cp(182)},  // 4 ├ ╢
    {Cp(195), Cp(180)},  // 5 ├ ┤
    {' ', ' '},          // 6
};

// StyleIndex checks a style against FrameTable alone, yet its result also indexes SeparatorTable,
// so both need the same number of rows.
static_assert(std::size(SeparatorTable) == std::size(FrameTable));

constexpr char Horizontal = Cp(196);  // ─

constexpr std::size_t StyleCount = std::size(FrameTable);

// A style outside the table draws as the invisible frame of style 0.
std::size_t StyleIndex(FrameStyle style) {
  return style < StyleCount ? style : 0;
}

// The length test stops the loop at the limit whatever the count. With count 78 the line is
// exactly 80 characters; with 79 the first character and the run fill it, and the last one is
// lost. A count of 0 or less leaves just the two ends.
WindowLine BuildLine(char first, char repeated, int count, char last) {
  WindowLine line;
  line += first;
  for (int i = 0; i < count && TextLength(line) < LineLimit; ++i) line += repeated;
  line += last;
  return line;
}

std::uint8_t WindowAttribute(const ColourSet& c) {
  return CellAttribute(c.WindowBg, c.WindowFg);
}

// One unset title colour is enough to drop both, so a title never mixes one of its own colours
// with one of the window's.
std::uint8_t TitleAttribute(const ColourSet& c) {
  if (c.TitleFg == TitleNotSet || c.TitleBg == TitleNotSet) return WindowAttribute(c);
  return CellAttribute(c.TitleBg, c.TitleFg);
}

}  // namespace

void InitWindow(Context& cx, Window& w) {
  ApplyColourScheme(cx, w.Colours);
  w.Title = "";
  w.Shadow = false;
  w.ScreenCols = cx.crt.WindowLastColumn() + 1;
  w.ScreenRows = cx.crt.WindowLastRow() + 1;
}

void SetTitle(Window& w, std::string_view text) {
  w.Title = text;
}

void SetShadow(Window& w, bool on) {
  w.Shadow = on;
}

// Width and height count inside cells, so the frame takes two more each way: x 10 with width 60
// puts the right edge in column 71.
void DrawWindow(Context& cx, Window& w, int x, int y, int width, int height, FrameStyle style,
                bool fill) {
  const FrameChars& f = FrameTable[StyleIndex(style)];
  const WindowLine top = BuildLine(f.TopLeft, f.Top, width, f.TopRight);
  const WindowLine middle = BuildLine(f.Left, ' ', width, f.Right);
  const WindowLine bottom = BuildLine(f.BottomLeft, f.Bottom, width, f.BottomRight);
  const int right = x + width + 1;  // column of the right edge

  HideMouse(cx, w.Mouse);
  // WriteAt is handed its attribute, so these current colours serve ClearScreen below and the text
  // a caller writes afterwards.
  SetColours(cx, w.Colours.WindowFg, w.Colours.WindowBg);
  const std::uint8_t attribute = WindowAttribute(w.Colours);

  WriteAt(cx, x, y, top, attribute);
  // A filled inside covers all of the shadow but the part at the right, so two cells per row are
  // enough; an open frame needs the whole top line.
  if (w.Shadow) {
    if (fill) {
      ShadowRun(cx, x + width, y, "  ");
    } else {
      ShadowRun(cx, x, y, top);
    }
  }

  // A title needs at least two cells fewer than the width, or it is left out, not cut. With x 7,
  // width 66 and 20 characters it starts at column 7 + 33 - 10 + 1 = 31.
  if (!w.Title.empty() && TextLength(w.Title) + 1 < width) {
    const int column = x + width / 2 - TextLength(w.Title) / 2 + 1;
    WriteAt(cx, column, y, w.Title, TitleAttribute(w.Colours));
  }

  if (height > 0) {
    for (int r = y + 1; r <= y + height; ++r) {
      if (fill) {
        WriteAt(cx, x, r, middle, attribute);
      } else {
        // The table's characters have no terminating zero, so the length of 1 must be given.
        WriteAt(cx, x, r, std::string_view(&f.Left, 1), attribute);
        // The right edge belongs to the middle line and is lost with it past 80 characters.
        if (width + 2 <= LineLimit) {
          WriteAt(cx, right, r, std::string_view(&f.Right, 1), attribute);
        }
      }
      if (w.Shadow) {
        if (fill) {
          ShadowRun(cx, x + width, r, "  ");
        } else {
          ShadowRun(cx, x, r, " ");
          ShadowRun(cx, right, r, " ");
        }
      }
    }
    if (fill) {
      // Clear the inside through the console's text window, kept on the screen so that a window
      // partly off the screen never clears more than its own inside.
      const int lastColumn = std::min(x + width, w.ScreenCols);
      const int lastRow = std::min(y + height, w.ScreenRows);
      // With x 70, width 20 and 80 columns, only 71 to 80 are cleared. With x 80 no inside column
      // is on the screen and the clearing is skipped.
      if (x + 1 <= lastColumn && y + 1 <= lastRow) {
        cx.crt.SetWindow(x + 1, y + 1, lastColumn, lastRow);
        cx.crt.ClearScreen();
      }
      // Cursor positions count from the text window's corner, so the full screen must be set again
      // before callers write text.
      cx.crt.SetWindow(1, 1, w.ScreenCols, w.ScreenRows);
    }
  }

  WriteAt(cx, x, y + height + 1, bottom, attribute);
  if (w.Shadow) ShadowRun(cx, x, y + height + 1, bottom);

  ShowMouse(cx, w.Mouse);
  w.Shadow = false;
}

// The saved area reaches two columns and one row past the frame, room for the shadow even when
// none is drawn: x 7 with width 66 has its edge at 74 and is saved to 76. Saving must come before
// drawing, or the window itself would be saved.
void OpenWindow(Context& cx, Window& w, int x, int y, int width, int height, FrameStyle style,
                bool fill) {
  SaveArea(cx, x, y, x + width + 3, y + height + 2);
  DrawWindow(cx, w, x, y, width, height, style, fill);
}

// The new zone takes the place of the window's earlier one. A CloseWindow meant for this call
// would put back some other window's area.
void DrawWindowWithArea(Context& cx, Window& w, int x, int y, int width, int height,
                        FrameStyle style, bool fill) {
  SetMouseZone(cx, x, x + width + 1, y, y + height + 1, w.Mouse);
  DrawWindow(cx, w, x, y, width, height, style, fill);
}

// Pass the x and inside width given to DrawWindow, so that the joints land on the frame's side
// edges.
void DrawSeparator(Context& cx, Window& w, int x, int y, int width, FrameStyle style) {
  const SeparatorJoints& j = SeparatorTable[StyleIndex(style)];
  HideMouse(cx, w.Mouse);
  const WindowLine line = BuildLine(j.Left, Horizontal, width, j.Right);
  SetColours(cx, w.Colours.WindowFg, w.Colours.WindowBg);
  WriteAt(cx, x, y, line, WindowAttribute(w.Colours));
  ShowMouse(cx, w.Mouse);
}

void CloseWindow(Context& cx, Window&) {
  RestoreArea(cx);
}
