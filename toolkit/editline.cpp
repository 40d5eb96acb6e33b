#include "toolkit/editline.h"

#include <string>

#include "platform/core/pc_keys.h"
#include "toolkit/colours.h"
#include "toolkit/columns.h"
#include "toolkit/context.h"
#include "toolkit/events.h"
#include "toolkit/mouse.h"
#include "toolkit/pc_calls.h"
#include "toolkit/screen.h"
#include "toolkit/system.h"

namespace {

namespace Key {
constexpr std::uint8_t Backspace = 8, Tab = 9, Enter = 13, Esc = 27;
}
namespace ScanKey {
constexpr std::uint8_t ShiftTab = 15, Home = 71, Left = 75, Right = 77, End = 79, Insert = 82,
                       Delete = 83, Paste = Scan::Paste;
}

// The cursor may stand one place past the longest text, never further: text positions stay
// within 1..256 whatever the keys and clicks, so that they fit the record's bytes.
constexpr int Capacity = int{EditTextCapacity}, LastPosition = Capacity + 1;
constexpr std::int16_t DragPaceHundredths = 10;

// The geometry of one run.
struct Field {
  int x, y, width;
};

// The field stays on the screen: at least one column, and none past column 80.
Field FieldAt(int x, int y, int width) {
  int fieldX = x < 80 ? x : 79;
  int fieldWidth = width < 1 ? 1 : width;
  if (fieldX + fieldWidth > 80) fieldWidth = 80 - fieldX;
  return {fieldX, y, fieldWidth};
}

int Position(const EditLine& e) {
  return e.Scroll + e.CursorColumn;
}

// The cursor's text position as a mark bound, which the record keeps in 16 bits.
std::uint16_t MarkPosition(const EditLine& e) {
  return static_cast<std::uint16_t>(Position(e));
}

void MoveRight(EditLine& e, const Field& f) {
  if (Position(e) >= LastPosition) return;
  if (e.CursorColumn < f.width) {
    ++e.CursorColumn;
  } else {
    ++e.Scroll;
  }
}

void DeleteAt(EditText& text, int position) {
  if (position < 1 || position > TextLength(text)) return;
  std::string s(text.view());
  s.erase(CountSize(position - 1), 1);
  text = s;
}

void RemoveTrailingSpaces(EditText& text) {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  text.Truncate(n);
}

void EndAtFieldStart(Context& cx, const Field& f) {
  HideCursor(cx);
  cx.crt.GotoXY(f.x + 1, f.y);
}

// Sets Full and rings the bell when it is (unless told to be quiet).
void WidthCheck(Context& cx, EditLine& e, const EditText& text, const Field& f, bool forRight,
                bool ring = true) {
  int n = TextLength(text);
  e.Full = n >= f.width - 1 || e.CursorColumn >= f.width;
  if (e.CursorColumn < f.width && (cx.system.Overwrite || forRight)) e.Full = false;
  if (e.Full && ring) Bell(cx);
}

void StartMark(EditLine& e, bool shift) {
  if (shift && e.MarkStart == 0) e.MarkStart = MarkPosition(e);
}

void ExtendMark(EditLine& e, bool shift) {
  if (shift && e.MarkStart != 0) e.MarkEnd = MarkPosition(e);
}

void PasteText(Context& cx, EditLine& e, EditText& text, const Field& f);

void HandleExtendedKey(Context& cx, EditLine& e, EditText& text, const Field& f, std::uint8_t key,
                       bool& endNow) {
  bool shift = cx.events.InputEvent.ShiftDown;
  switch (key) {
    case ScanKey::ShiftTab:
      EndAtFieldStart(cx, f);
      endNow = true;
      break;
    case ScanKey::Insert:
      e.Fresh = false;
      break;
    case ScanKey::Delete:
      DeleteAt(text, Position(e));
      break;
    case ScanKey::Home:
      e.Fresh = false;
      StartMark(e, shift);
      e.CursorColumn = 1;
      e.Scroll = 0;
      ExtendMark(e, shift);
      break;
    case ScanKey::End: {
      e.Fresh = false;
      StartMark(e, shift);
      int column = TextLength(text) + 1;
      if (column > f.width) {
        e.Scroll = column - f.width;
        column = f.width;
      }
      e.CursorColumn = column;
      ExtendMark(e, shift);
      break;
    }
    case ScanKey::Left:
      e.Fresh = false;
      if (e.CursorColumn > 1) {
        --e.CursorColumn;
      } else if (e.Scroll > 0) {
        --e.Scroll;
      }
      StartMark(e, shift);
      ExtendMark(e, shift);
      break;
    case ScanKey::Paste:
      PasteText(cx, e, text, f);
      break;
    case ScanKey::Right:
      e.Fresh = false;
      if (e.LimitToWidth) WidthCheck(cx, e, text, f, true);
      if (e.LimitToWidth && e.Full) {
        Bell(cx);
        break;
      }
      StartMark(e, shift);
      MoveRight(e, f);
      ExtendMark(e, shift);
      break;
    default:
      break;
  }
}

void TypeCharacter(Context& cx, EditLine& e, EditText& text, const Field& f, char c) {
  if (!e.Fresh && e.LimitToWidth) WidthCheck(cx, e, text, f, false);
  if (cx.events.InputEvent.CtrlDown || (!e.Fresh && e.Full)) return;
  if (e.Fresh) {
    text = "";
    e.Fresh = false;
  }
  std::string s(text.view());
  std::size_t before = CountSize(Position(e) - 1);
  if (s.size() < before) s.resize(before, ' ');
  int p = Position(e);
  MoveRight(e, f);
  std::size_t at = CountSize(p - 1);
  if (cx.system.Overwrite && at < s.size()) s.erase(at, 1);
  s.insert(at, 1, c);
  // A full text drops its last character; the assignment cuts to the capacity.
  text = s;
}

// A paste goes in as its characters typed one by one, up to the field's limit (its width where
// the line is limited to it, else the text's capacity); one bell says that it was cut.
void PasteText(Context& cx, EditLine& e, EditText& text, const Field& f) {
  const std::string pasted = PcCall::TakePastedText(cx.pc);
  bool cut = false;
  for (const char c : pasted) {
    if (!e.Fresh && e.LimitToWidth) WidthCheck(cx, e, text, f, false, false);
    const bool replaces = cx.system.Overwrite && Position(e) <= TextLength(text);
    if ((!e.Fresh && e.LimitToWidth && e.Full) || Position(e) > Capacity ||
        (!e.Fresh && !replaces && text.size() >= EditTextCapacity)) {
      cut = true;
      break;
    }
    TypeCharacter(cx, e, text, f, c);
  }
  if (cut) Bell(cx);
}

void HandlePlainKey(Context& cx, EditLine& e, EditText& text, const Field& f, std::uint8_t key,
                    bool& endNow) {
  switch (key) {
    case Key::Esc:
      EndAtFieldStart(cx, f);
      break;
    case Key::Backspace:
      if (e.CursorColumn > 1) {
        DeleteAt(text, Position(e) - 1);
        --e.CursorColumn;
      }
      break;
    case Key::Enter:
      HideCursor(cx);
      endNow = true;
      break;
    case Key::Tab:
      EndAtFieldStart(cx, f);
      endNow = true;
      break;
    default:
      TypeCharacter(cx, e, text, f, Glyph(key));
      break;
  }
}

// Turns a left-button event into the edit's terms: a click away from the field ends it as Esc,
// a click on its row moves the cursor, and a drag along it becomes marking cursor keys. Returns
// whether the field must be redrawn although the button is down.
bool HandleMouse(Context& cx, EditLine& e, const Field& f, int c, int r, std::uint8_t& key) {
  InputEvent& event = cx.events.InputEvent;
  if (event.Buttons != LeftButton) return false;
  const bool away = c < f.x - 1 || c > f.x + f.width + 1 || r < f.y - 1 || r > f.y + 1;
  if (away) {
    EndAtFieldStart(cx, f);
    key = Key::Esc;
    e.LastExtended = false;
  }
  if (r != f.y) return false;
  if (f.x < c && c <= f.x + f.width) e.CursorColumn = c - f.x;
  // A click away from the field leaves the text as it was, for a run that resumes after it.
  if (!away) e.Fresh = false;
  // A drag that has run on beyond the frame ends the run as the click away it is: turned into a
  // cursor key, it would keep the run going with the cursor already hidden.
  if (event.Dragging && !away) {
    e.DragActive = true;
    event.ShiftDown = true;
    e.LastExtended = true;
    key = c + 1 >= e.LastMouseColumn ? ScanKey::Right : ScanKey::Left;
    // Paces the scrolling while the pointer is held at either end of the field.
    if (c >= e.RightEdge || c <= f.x + 1) Wait(cx, DragPaceHundredths);
  } else {
    e.LastMouseColumn = c;
  }
  if (e.DragActive && !event.Dragging) {
    e.DragActive = false;
    return true;
  }
  return false;
}

void Redraw(Context& cx, const EditLine& e, const EditText& text, const Field& f) {
  int low = e.MarkStart < e.MarkEnd ? e.MarkStart : e.MarkEnd;
  int high = e.MarkStart < e.MarkEnd ? e.MarkEnd : e.MarkStart;
  const std::uint8_t normal = CellAttribute(e.TextBg, e.TextFg);
  const std::uint8_t marked = CellAttribute(e.TextFg, e.TextBg);
  for (int i = 1; i <= f.width; ++i) {
    int position = e.Scroll + i;
    char c = position <= TextLength(text) ? CharAt(text, position) : ' ';
    bool inMark = e.MarkStart != 0 && low <= position && position <= high;
    PutCell(cx, f.x + i, f.y - 1, c, inMark ? marked : normal);
  }
}

}  // namespace

void InitEditLine(Context& cx, EditLine& e) {
  ApplyColourScheme(cx, e.Colours);
  e.TextFg = e.Colours.EditFg;
  e.TextBg = e.Colours.EditBg;
  e.Fresh = true;
  e.LimitToWidth = false;
  e.Full = false;
}

namespace {

// The text as a run shows it before the first edit: in the fresh colours, from its start.
void DrawFreshText(Context& cx, const EditLine& e, const EditText& text, const Field& f) {
  SetColours(cx, e.Colours.EditFreshFg, e.TextBg);
  WriteText(cx, f.x + 1, f.y, Replicate(f.width, ' '));
  WriteText(cx, f.x + 1, f.y, LeadingColumns(text, f.width));
}

}  // namespace

void ShowEditLineStart(Context& cx, const EditLine& e, const EditText& text, int x, int y,
                       int width) {
  const Field f = FieldAt(x, y, width);
  if (e.Resume) {
    // The mode stays; its cursor comes back where the edit stood.
    ToggleInsert(cx);
    ToggleInsert(cx);
    if (e.Fresh) {
      DrawFreshText(cx, e, text, f);
    } else {
      Redraw(cx, e, text, f);
    }
    cx.crt.GotoXY(f.x + e.CursorColumn, f.y);
    return;
  }
  // Every run starts in insert mode, with its cursor.
  cx.system.Overwrite = true;
  ToggleInsert(cx);
  DrawFreshText(cx, e, text, f);
  cx.crt.GotoXY(f.x + 1, f.y);
}

void RunEditLine(Context& cx, EditLine& e, EditText& text, int x, int y, int width,
                 std::uint8_t& lastKey) {
  const Field f = FieldAt(x, y, width);
  e.RightEdge = f.x + f.width;
  if (!e.Resume) {
    e.Fresh = true;
    e.MarkStart = e.MarkEnd = 0;
    e.CursorColumn = 1;
    e.Scroll = 0;
  }
  ShowEditLineStart(cx, e, text, x, y, width);
  e.Resume = false;

  InputEvent& event = cx.events.InputEvent;
  for (;;) {
    RemoveTrailingSpaces(text);
    cx.crt.GotoXY(f.x + e.CursorColumn, f.y);
    const DeliveredEvent delivered = WaitEvent(cx);
    const PointerCell pointer = delivered.Pointer.value_or(PointerCell{});
    const int column = pointer.Column, row = pointer.Row;
    std::uint8_t key = delivered.Key;
    // A mouse event leaves the flag of the last key.
    e.LastExtended = delivered.Extended.value_or(e.LastExtended);
    bool redrawAnyway = HandleMouse(cx, e, f, column, row, key);
    if (!event.ShiftDown) e.MarkStart = e.MarkEnd = 0;

    bool endNow = false;
    if (e.LastExtended) {
      HandleExtendedKey(cx, e, text, f, key, endNow);
    } else if (event.Buttons == 0) {
      HandlePlainKey(cx, e, text, f, key, endNow);
    }
    lastKey = key;
    if (endNow) return;
    if (event.Buttons == 0 || e.DragActive || redrawAnyway) Redraw(cx, e, text, f);
    if (key == Key::Esc || event.AltDown) {
      if (event.AltDown) HideCursor(cx);
      return;
    }
  }
}
