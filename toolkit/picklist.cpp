#include "toolkit/picklist.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "platform/core/pc_keys.h"
#include "toolkit/colours.h"
#include "toolkit/columns.h"
#include "toolkit/context.h"
#include "toolkit/events.h"
#include "toolkit/mouse.h"
#include "toolkit/screen.h"
#include "toolkit/system.h"

namespace {

using Text = ShortText<255>;

namespace Keys {
constexpr std::uint8_t CtrlL = 12, Enter = 13, Esc = 27, Tab = 9;
constexpr std::uint8_t FirstPrintable = 32, LastPrintable = 126;
}  // namespace Keys

namespace ScanKeys {
constexpr std::uint8_t Up = 72, Down = 80, PgUp = 73, PgDn = 81, Home = 71, End = 79, Left = 75,
                       Right = 77, CtrlLeft = 115, CtrlRight = 116, F1 = 59, F7 = 65, F10 = 68,
                       ShiftF7 = 90, WheelUp = Scan::WheelUp, WheelDown = Scan::WheelDown;
}  // namespace ScanKeys

constexpr char UpArrow = Glyph(24), DownArrow = Glyph(25), LeftArrow = Glyph(27),
               RightArrow = Glyph(26), PageMark = Glyph(7), Thumb = Glyph(176),
               BarLine = Glyph(179);

// Characters a letter jump looks past at the start of a line: blank, "[" and the tree lines.
bool SkippedByLetterJump(char c) {
  constexpr std::string_view Skipped = " [\xB3\xC0\xC3\xC4";  // blank, [, │ └ ├ ─
  return Skipped.find(c) != std::string_view::npos;
}

int FirstColumn(const PickList& list) {
  return list.HOffset == 0 ? 1 : list.HOffset;
}

// The last HOffset to which the view scrolls. Callers set LineWidth one beyond the longest line,
// so the last column in view is then that line's last character.
int LastHOffset(const PickList& list) {
  if (list.LineWidth <= list.VisibleWidth) return 1;
  return list.LineWidth - list.VisibleWidth;
}

Text Padded(std::string_view text, int width) {
  static constexpr std::string_view Blanks(
      "                                                                                          "
      "                                                                                          "
      "                                                                                          ");
  static_assert(Blanks.size() >= Text::Capacity);
  Text padded = text;
  const int length = TextLength(padded);
  if (length < width) padded += LeadingColumns(Blanks, width - length);
  return padded;
}

// The characters of text from column `first` on, at most `count` of them.
Text Slice(std::string_view text, int first, int count) {
  return Text(ColumnsFrom(text, first, count));
}

// A line as the bar shows it, and as it is put back when the bar leaves it: with horizontal
// scrolling only its visible characters, not padded; otherwise padded to LineWidth.
Text BarForm(const PickList& list, std::string_view text) {
  if (list.HScroll) return Slice(text, FirstColumn(list), list.VisibleWidth);
  return Padded(text, list.LineWidth);
}

// A line as a full redraw shows it. A visible part that runs out before the right edge is
// padded, so that no character of an earlier view stays behind.
Text RowForm(const PickList& list, std::string_view text) {
  Text padded = Padded(text, list.LineWidth);
  if (!list.HScroll || TextLength(padded) < list.VisibleWidth) return padded;
  return Padded(Slice(padded, FirstColumn(list), list.VisibleWidth), list.VisibleWidth);
}

void WriteLine(Context& cx, const PickList& list, int row, std::string_view text, std::uint8_t fg,
               std::uint8_t bg) {
  SetColours(cx, fg, bg);
  WriteText(cx, list.ListColumn, list.ListRow + row, text);
}

void ComputeGeometry(PickList& list) {
  list.FrameLeft = list.ListColumn - 1;
  list.FrameRight = list.ListColumn + list.ColumnWidth - 2;
  list.FrameTop = list.ListRow;
  list.FrameBottom = list.ListRow + list.Rows + 1;
}

// A run may start with a position that no longer fits: fewer lines than the last run had, or a
// page that the caller made smaller. Bring it back inside the list so the invariants hold.
void KeepPositionInList(PickList& list) {
  if (list.Rows == 0) list.Rows = 1;
  if (list.Count == 0) {
    list.Top = 0;
    list.Current = 0;
    list.CurrentRow = 1;
    return;
  }
  list.Current = std::clamp(list.Current, 0, list.Count - 1);
  list.CurrentRow = std::min(std::clamp(list.CurrentRow, 1, list.Rows), list.Current + 1);
  list.Top = list.Current - list.CurrentRow + 1;
}

void DrawAllRows(Context& cx, PickList& list) {
  const ColourSet& c = list.Colours;
  int n = std::min(list.Rows, list.Count - list.Top);
  if (n <= 0) return;
  int lastLength = 0;
  for (int i = 1; i <= n; ++i) {
    Text text = RowForm(list, PickLineText(cx, list, list.Top + i - 1));
    WriteLine(cx, list, i, text, c.ListFg, c.ListBg);
    lastLength = TextLength(text);
  }
  Text blanks = Padded("", lastLength);
  for (int i = n + 1; i <= list.Rows; ++i) WriteLine(cx, list, i, blanks, c.ListFg, c.ListBg);
}

void MeasureScrollBar(PickList& list) {
  list.LastThumbCell = 255;
  list.ScrollCells = list.Rows - 4;
  // Four rows leave no room for a thumb; the page marks are left off too, as in smaller lists.
  list.ScrollBarOn = list.Rows > 4;
  if (list.ScrollCells > 0) {
    list.LinesPerCell = list.Count / list.ScrollCells + 1;
  }
  list.LastCount = list.Count;
}

void PutBarCell(Context& cx, int column, int row, char c, std::uint8_t fg, std::uint8_t bg) {
  SetColours(cx, fg, bg);
  WriteText(cx, column, row, std::string_view(&c, 1));
}

void DrawScrollBar(Context& cx, PickList& list) {
  if (list.LastCount == 0 || list.LastCount != list.Count) MeasureScrollBar(list);
  const ColourSet& c = list.Colours;
  const std::uint8_t passive = c.ListTextFg, active = c.ListMarkFg, bg = c.ListTextBg;
  const int x = list.FrameRight;
  if (list.HArrows) {
    const char left[] = {LeftArrow, PageMark}, right[] = {PageMark, RightArrow};
    SetColours(cx, passive, bg);
    WriteText(cx, list.FrameLeft + 1, list.FrameBottom, std::string_view(left, 2));
    WriteText(cx, list.FrameRight - 2, list.FrameBottom, std::string_view(right, 2));
  }
  // The page marks' cells lie inside the frame only from three rows on; below that they would
  // be the frame's corners or the arrows' cells.
  const bool markCells = list.Rows >= 3;
  if (list.Top > 0) {
    PutBarCell(cx, x, list.FrameTop + 1, UpArrow, active, bg);
    if (list.ScrollBarOn) PutBarCell(cx, x, list.FrameTop + 2, PageMark, active, bg);
  } else {
    PutBarCell(cx, x, list.FrameTop + 1, BarLine, passive, bg);
    if (markCells) PutBarCell(cx, x, list.FrameTop + 2, BarLine, passive, bg);
  }
  if (list.Count - list.Rows > list.Top) {
    if (list.ScrollBarOn) PutBarCell(cx, x, list.FrameBottom - 2, PageMark, active, bg);
    PutBarCell(cx, x, list.FrameBottom - 1, DownArrow, active, bg);
  } else {
    if (markCells) PutBarCell(cx, x, list.FrameBottom - 2, BarLine, passive, bg);
    PutBarCell(cx, x, list.FrameBottom - 1, BarLine, passive, bg);
  }
  if (list.Count > list.Rows + 1 && list.LinesPerCell > 0 && list.ScrollBarOn) {
    int cell = list.Current / list.LinesPerCell;
    if (list.Current == list.Count - 1 && cell + 1 < list.ScrollCells) ++cell;
    PutBarCell(cx, x, list.FrameTop + 3 + cell, Thumb, active, bg);
    if (list.LastThumbCell != 255 && list.LastThumbCell != cell) {
      PutBarCell(cx, x, list.FrameTop + 3 + list.LastThumbCell, BarLine, passive, bg);
    }
    list.LastThumbCell = cell;
  }
  SetColours(cx, c.ListFg, c.ListBg);
}

void PageDown(Context& cx, PickList& list) {
  if (list.Current + list.Rows < list.Count) {
    MoveDownTo(cx, list, list.Current + list.Rows);
  } else {
    MoveDownTo(cx, list, list.Count - 1);
  }
}

// Up by a page when more than `more` lines lie above, else to the first line.
void PageUp(Context& cx, PickList& list, int more) {
  if (list.Current > more) {
    MoveUpTo(cx, list, list.Current - list.Rows);
  } else if (list.Current >= 1) {
    MoveUpTo(cx, list, 0);
  }
}

void JumpToLetter(Context& cx, PickList& list, char typed) {
  const char letter = UpperCase(std::string_view(&typed, 1))[0];
  // The lines as they stand rather than copies: a letter that no line starts with looks at
  // every line.
  auto matches = [&](int index) {
    const std::string_view line = LineView(list, index);
    if (line.empty()) return false;
    std::size_t i = 0;
    while (i + 1 < line.size() && SkippedByLetterJump(line[i])) ++i;
    return line[i] == letter;
  };
  int hit = -1;
  for (int index = list.Current + 1; index < list.Count && hit < 0; ++index) {
    if (matches(index)) hit = index;
  }
  for (int index = 0; index < list.Count && hit < 0; ++index) {
    if (matches(index)) hit = index;
  }
  if (hit < 0) return;
  list.Top = 0;
  list.Current = 0;
  list.CurrentRow = 1;
  MoveDownTo(cx, list, hit);
  list.RedrawAll = true;
}

void HandleCharacter(Context& cx, PickList& list) {
  if (list.Key == Keys::CtrlL) {
    if (list.HScroll) {
      list.SearchRequest = 2;
      cx.events.InputEvent.CtrlDown = false;
    }
  } else if (list.Key >= Keys::FirstPrintable && list.Key <= Keys::LastPrintable) {
    if (list.ExitOnKey) {
      list.ExitRequested = true;
    } else {
      JumpToLetter(cx, list, Glyph(list.Key));
    }
  }
}

void HandleScanCode(Context& cx, PickList& list) {
  using namespace ScanKeys;
  switch (list.Key) {
    // The wheel moves by lines, as the arrow marks do.
    case WheelUp:
    case Up:
      if (list.Current > 0) StepUp(cx, list);
      break;
    case WheelDown:
    case Down:
      list.MatchColumn = 0;
      if (list.Current < list.Count - 1) StepDown(cx, list);
      break;
    case PgUp:
      PageUp(cx, list, list.Rows);
      break;
    case PgDn:
      list.MatchColumn = 0;
      PageDown(cx, list);
      break;
    case Home:
      if (list.HScroll && list.HOffset > 1) {
        list.HOffset = 1;
        list.RedrawAll = true;
      } else if (list.Current >= 1) {
        MoveUpTo(cx, list, 0);
      }
      break;
    case End:
      MoveDownTo(cx, list, list.Count - 1);
      break;
    case Left:
      if (list.HScroll) {
        if (list.HOffset > 1) --list.HOffset;
        list.RedrawAll = true;
      } else {
        PageUp(cx, list, list.Rows - 1);
      }
      break;
    case Right:
      if (list.HScroll) {
        if (FirstColumn(list) < LastHOffset(list)) SetHOffset(list, FirstColumn(list) + 1);
        list.RedrawAll = true;
      } else {
        PageDown(cx, list);
      }
      break;
    case CtrlLeft:
      list.HOffset = 1;
      cx.events.InputEvent.CtrlDown = false;
      list.RedrawAll = true;
      break;
    case CtrlRight:
      if (list.LineWidth > list.VisibleWidth) SetHOffset(list, LastHOffset(list));
      cx.events.InputEvent.CtrlDown = false;
      list.RedrawAll = true;
      break;
    // The search from the keyboard, for a user without a mouse: F7 asks for a text as a right
    // double click on a blank does, Shift+F7 finds the next occurrence as Ctrl+L does.
    case F7:
      if (list.ExitOnKey) {
        list.ExitRequested = true;
      } else if (list.HScroll && list.Search.AskFirst) {
        list.Search.AskFirst(cx, list);
      }
      break;
    case ShiftF7:
      if (list.HScroll) list.SearchRequest = 2;
      break;
    default:
      if (list.Key >= F1 && list.Key <= F10 && list.ExitOnKey) list.ExitRequested = true;
      break;
  }
}

// The bottom frame line scrolls down; with the horizontal arrows its corners scroll sideways.
void ClickBottomFrame(PickList& list, int column) {
  list.Key = ScanKeys::Down;
  list.Extended = true;
  if (!list.HArrows) return;
  if (column == list.FrameLeft + 1) list.Key = ScanKeys::Left;
  if (column == list.FrameLeft + 2) list.Key = ScanKeys::CtrlLeft;
  if (column == list.FrameRight - 1) list.Key = ScanKeys::Right;
  if (column == list.FrameRight - 2) list.Key = ScanKeys::CtrlRight;
  if (list.Key == ScanKeys::CtrlLeft || list.Key == ScanKeys::CtrlRight) list.RedrawAll = true;
}

// The right frame column: its arrows and, where they are drawn, the page marks.
void ClickRightFrame(Context& cx, PickList& list, int row) {
  list.Extended = true;
  if (row == list.FrameTop + 1) {
    list.Key = ScanKeys::Up;
  } else if (row == list.FrameBottom - 1) {
    list.Key = ScanKeys::Down;
  } else if (row == list.FrameTop + 2) {  // in a list of three rows, also FrameBottom - 2
    list.Key = ScanKeys::PgUp;
  } else if (row == list.FrameBottom - 2) {
    list.Key = ScanKeys::PgDn;
  }
  if (list.Key == ScanKeys::PgUp || list.Key == ScanKeys::PgDn) WaitMouseRelease(cx);
}

// A click on a line moves the bar there; a left double click picks it, a right one takes a word
// for the search.
void ClickInList(Context& cx, PickList& list, int row, bool doubleClick, std::uint8_t buttons) {
  const int target = list.Top + (row - list.ListRow) - 1;
  if (target < list.Count) {
    if (target > list.Current) MoveDownTo(cx, list, target);
    if (target < list.Current) MoveUpTo(cx, list, target);
    if (doubleClick && buttons == LeftButton) {
      list.Key = Keys::Enter;
      list.Extended = true;
      // The run ends with this pass: whatever runs next must not take the second press, still
      // held, as a click of its own.
      WaitMouseRelease(cx);
    }
  }
  if (doubleClick && buttons == RightButton && list.HScroll && list.Search.TakeWord)
    list.Search.TakeWord(cx, list);
}

// The mouse turns frame and bar clicks into keys that the key handling of the same pass carries
// out, moves the bar to a clicked line, and takes a word for the search.
void HandleMouse(Context& cx, PickList& list, bool doubleClick, std::int16_t& repeatDelay) {
  const std::uint8_t buttons = cx.events.InputEvent.Buttons;
  const int column = list.MouseColumn, row = list.MouseRow;
  repeatDelay = 5;
  if (column < list.FrameLeft || column > list.FrameRight || row < list.FrameTop ||
      row > list.FrameBottom) {
    list.ExitRequested = true;
    return;
  }
  if (row == list.FrameTop) {
    list.Key = ScanKeys::Up;
    list.Extended = true;
  } else if (row == list.FrameBottom) {
    ClickBottomFrame(list, column);
  } else if (column == list.FrameRight) {
    ClickRightFrame(cx, list, row);
    repeatDelay = 1;
  } else if (column > list.FrameLeft) {
    ClickInList(cx, list, row, doubleClick, buttons);
    repeatDelay = 1;
  }
}

// The pointer is on the line the bar is on, inside the frame.
bool OnTheBar(const PickList& list) {
  const int column = list.MouseColumn, row = list.MouseRow;
  return list.Count > 0 && column > list.FrameLeft && column < list.FrameRight &&
         row > list.FrameTop && row < list.FrameBottom &&
         list.Top + (row - list.ListRow) - 1 == list.Current;
}

// A held button repeats its action at a pace; held on the bar's own line it has nothing to
// repeat, and the next event wait blocks until the pointer moves or the button is let go.
void PauseBeforeRepeat(Context& cx, const PickList& list, std::uint8_t buttons,
                       std::int16_t repeatDelay) {
  if (OnTheBar(list)) return;
  if (buttons == LeftButton) Wait(cx, repeatDelay);
  if (buttons == RightButton) Wait(cx, 3);
}

bool EndsRun(Context& cx, const PickList& list) {
  const InputEvent& event = cx.events.InputEvent;
  return list.Key == Keys::Esc || list.Key == Keys::Enter || list.Key == Keys::Tab ||
         list.ExitRequested || event.BackTab || event.AltDown || event.CtrlDown;
}

}  // namespace

void InitPickList(Context& cx, PickList& list) {
  ApplyColourScheme(cx, list.Colours);
  const PickList fresh;
  list.LineWidth = fresh.LineWidth;
  list.HOffset = fresh.HOffset;
  list.VisibleWidth = fresh.VisibleWidth;
  list.HScroll = fresh.HScroll;
}

void ResetPickList(Context&, PickList& list) {
  PickListRun& run = list;
  run = PickListRun{};
}

void SetHOffset(PickList& list, int column) {
  list.HOffset = static_cast<std::uint8_t>(column);
}

std::string_view LineView(const PickList& list, int index) {
  if (index < 0 || index >= list.Count || CountSize(index) >= list.Lines.size()) return {};
  return list.Lines[CountSize(index)].substr(0, Text::Capacity);
}

ShortText<255> PickLineText(Context&, PickList& list, int index) {
  return Text(LineView(list, index));
}

void StepDown(Context&, PickList& list) {
  ++list.Current;
  if (list.CurrentRow >= list.Rows) {
    list.CurrentRow = list.Rows;
    ++list.Top;
    list.RedrawAll = true;
  } else {
    ++list.CurrentRow;
  }
}

void StepUp(Context&, PickList& list) {
  --list.Current;
  if (list.CurrentRow <= 1) {
    list.CurrentRow = 1;
    --list.Top;
    list.RedrawAll = true;
  } else {
    --list.CurrentRow;
  }
}

void MoveDownTo(Context& cx, PickList& list, int target) {
  target = std::min(target, list.Count - 1);
  while (list.Current < target) StepDown(cx, list);
}

void MoveUpTo(Context& cx, PickList& list, int target) {
  target = std::max(target, 0);
  while (list.Current > target) StepUp(cx, list);
}

namespace {

// The owner's search runs the request; without one the request is dropped.
void RunSearchRequest(Context& cx, PickList& list) {
  if (list.Search.Find) {
    list.Search.Find(cx, list);
  } else {
    list.SearchRequest = 0;
  }
}

}  // namespace

void RunPickList(Context& cx, PickList& list, std::span<const LineRef> lines, std::uint8_t& key) {
  constexpr std::size_t MostLines = std::numeric_limits<std::int16_t>::max();
  list.Lines = lines.first(std::min(lines.size(), MostLines));
  list.Count = static_cast<int>(list.Lines.size());
  list.ExitRequested = false;
  std::int16_t repeatDelay = 0;
  KeepPositionInList(list);
  ComputeGeometry(list);
  list.RedrawAll = true;
  const ColourSet& c = list.Colours;
  bool mouseEvent = false, doubleClick = false;
  for (;;) {
    if (list.SearchRequest != 0) RunSearchRequest(cx, list);
    if (list.RedrawAll) DrawAllRows(cx, list);
    DrawScrollBar(cx, list);
    if (list.DisplayOnly) {
      list.Result = PickLineText(cx, list, list.Current);
      return;
    }
    list.RedrawAll = false;
    if (list.Count > 0) {
      Text bar = BarForm(list, PickLineText(cx, list, list.Current));
      WriteLine(cx, list, list.CurrentRow, bar, c.ListBarFg, c.ListBarBg);
    }

    const DeliveredEvent delivered = WaitEvent(cx);
    list.Key = delivered.Key;
    // A mouse event keeps the flag of the last key; without a mouse the position stays.
    list.Extended = delivered.Extended.value_or(list.Extended);
    if (delivered.Pointer) {
      list.MouseColumn = delivered.Pointer->Column;
      list.MouseRow = delivered.Pointer->Row;
    }
    const std::uint8_t buttons = cx.events.InputEvent.Buttons;
    mouseEvent = buttons != 0;
    doubleClick = mouseEvent && cx.mouse.DoubleClick;
    if (!mouseEvent) repeatDelay = 0;
    list.PreviousText = PickLineText(cx, list, list.Current);
    list.PreviousRow = list.CurrentRow;
    PauseBeforeRepeat(cx, list, buttons, repeatDelay);
    if (mouseEvent) HandleMouse(cx, list, doubleClick, repeatDelay);
    if (list.Count > 0) {
      WriteLine(cx, list, list.PreviousRow, BarForm(list, list.PreviousText), c.ListFg, c.ListBg);
    }
    if (list.Extended) {
      HandleScanCode(cx, list);
    } else {
      HandleCharacter(cx, list);
    }
    if (list.Extended && list.Key == ScanKeys::F10) list.ExitRequested = true;
    if (EndsRun(cx, list)) break;
  }
  // Esc is the plain key 27: Alt+] comes as scan code 27 and leaves with the line.
  const bool esc = list.Key == Keys::Esc && !list.Extended;
  list.Result = esc ? Text() : PickLineText(cx, list, list.Current);
  key = mouseEvent && !doubleClick ? std::uint8_t{0} : list.Key;
}
