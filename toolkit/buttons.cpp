#include "toolkit/buttons.h"

#include <algorithm>
#include <string>

#include "toolkit/colours.h"
#include "toolkit/columns.h"
#include "toolkit/context.h"
#include "toolkit/events.h"
#include "toolkit/mouse.h"
#include "toolkit/screen.h"
#include "toolkit/system.h"

namespace {

constexpr std::uint8_t TabKey = 9, EnterKey = 13;
constexpr char HotMark = '~';
constexpr char Bullet = 7;  // the • of a label
constexpr std::uint8_t LightGreen = 10, White = 15, DarkGrey = 8, Black = 0;
constexpr char RightPointer = Glyph(175), LeftPointer = Glyph(174);
constexpr char LowerHalf = Glyph(220), UpperHalf = Glyph(223);

// The focus ring's numbers are bytes; a count past 255 stays at 255.
std::uint8_t Byte(int value) {
  return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// A character as the key code a hot key compares with.
std::uint8_t KeyCodeOf(char c) {
  return static_cast<std::uint8_t>(c);
}

bool OnScreen(Context& cx, int column, int row) {
  return column >= 1 && column <= 80 && row >= 1 && row <= cx.screen.ScreenRows;
}

// WriteText with the current colours, cut at column 80 and left out below the last row.
void WriteClipped(Context& cx, int column, int row, std::string_view text) {
  if (!OnScreen(cx, column, row)) return;
  WriteText(cx, column, row, LeadingColumns(text, 81 - column));
}

void PutClipped(Context& cx, int column, int row, char c, std::uint8_t attribute) {
  // PutCell takes the row counted from 0 but the column from 1, unlike WriteText, which gets both
  // from 1.
  if (OnScreen(cx, column, row)) PutCell(cx, column, row - 1, c, attribute);
}

// The label's characters that show: every ~ is a mark, the character after it is shown.
int ShownLength(std::string_view label) {
  int shown = 0;
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label[i] == HotMark) {
      if (i + 1 < label.size()) ++shown;
      ++i;
    } else {
      ++shown;
    }
  }
  return shown;
}

// The label cut where its shown characters would pass the width.
ShortText<25> FitLabel(std::string_view label, int width) {
  ShortText<25> fitted;
  int shown = 0;
  for (std::size_t i = 0; i < label.size() && shown < width; ++i) {
    if (label[i] == HotMark) {
      if (i + 1 >= label.size()) break;
      fitted += label[i];
      ++i;
    }
    fitted += label[i];
    ++shown;
  }
  return fitted;
}

std::uint8_t HotKeyOf(std::string_view label) {
  std::uint8_t hot = 0;
  for (std::size_t i = 0; i + 1 < label.size(); ++i) {
    if (label[i] == HotMark) hot = KeyCodeOf(UpperCase(label.substr(i + 1, 1))[0]);
  }
  return hot;
}

void DrawButton(Context& cx, ButtonBar& b, std::size_t i) {
  const ColourSet& c = b.Colours;
  Button& button = ButtonAt(b, i);
  bool focused = b.Focus == i;
  bool colour = cx.screen.ColourDisplay;
  int left = button.Left, row = button.Row, width = button.Width;
  std::uint8_t normal = CellAttribute(c.ButtonBg, focused ? c.ButtonFocusFg : c.ButtonFg);
  std::uint8_t hot = CellAttribute(c.ButtonBg, c.ButtonFocusFg);
  std::uint8_t bullet = CellAttribute(c.ButtonBg, colour ? LightGreen : White);

  int column = left;
  std::string_view label = button.Label;
  for (std::size_t j = 0; j < label.size(); ++j) {
    if (label[j] == HotMark) {
      if (++j >= label.size()) break;
      PutClipped(cx, column++, row, label[j], hot);
    } else {
      PutClipped(cx, column++, row, label[j], label[j] == Bullet ? bullet : normal);
    }
  }

  SetColours(cx, focused ? c.ButtonFocusFg : c.ButtonFg, c.ButtonBg);
  int rest = left + ShownLength(label);
  int blanks = left + width - rest;
  if (focused && !colour) {
    WriteClipped(cx, left, row, std::string(1, RightPointer));
    if (blanks >= 1) {
      WriteClipped(cx, rest, row, std::string(CountSize(blanks - 1), ' ') + LeftPointer);
    }
  } else if (blanks > 0) {
    WriteClipped(cx, rest, row, std::string(CountSize(blanks), ' '));
  }

  if (focused) {
    SetColours(cx, c.ButtonFocusShadowFg, c.ButtonShadowBg);
  } else if (c.ButtonShadowBg == DarkGrey) {
    SetColours(cx, Black, DarkGrey);
  } else {
    SetColours(cx, DarkGrey, c.ButtonShadowBg);
  }
  if (colour) {
    WriteClipped(cx, left + width, row, std::string(1, LowerHalf));
    WriteClipped(cx, left + 1, row + 1, std::string(CountSize(width), UpperHalf));
  }
}

// The last button that matches, or 0.
template <typename Match>
std::uint8_t FindButton(ButtonBar& b, Match match) {
  std::uint8_t found = 0;
  for (std::uint8_t i = 1; i <= b.ButtonCount; ++i) {
    if (match(ButtonAt(b, i))) found = i;
  }
  return found;
}

// Press until release: true when the button is let go over the button that was pressed.
bool ReleasedOver(Context& cx, ButtonBar& b, const Button& button) {
  IdleUntilInput(cx, 0);
  for (;;) {
    int column = 0, row = 0;
    GetMousePos(cx, column, row, b.Mouse);
    if (row != button.Row || column < button.Left || column > button.Right) return false;
    if (MouseButtons(cx, b.Mouse) == 0) return true;
    IdleUntilInput(cx);  // the pointer's next move or the release comes as input
  }
}

}  // namespace

// Leaves the origin and direction alone; SetButtonOrigin sets those. What Focus 6 stands for
// depends on the buttons added later: with two buttons it is field 4.
void InitButtonBar(Context&, ButtonBar& b) {
  b.NoTab = false;
  b.ColumnGap = 2;
  b.RowGap = 3;
  b.HitButton = 0;
  b.FieldCount = 4;
  b.Focus = 6;
  b.ButtonCount = 0;
}

void SetButtonOrigin(Context&, ButtonBar& b, int x, int y, bool horizontal) {
  b.OriginX = x;
  b.OriginY = y;
  b.Horizontal = horizontal;
}

void AddButton(Context& cx, ButtonBar& b, std::uint8_t id, std::uint8_t scanKey, int width,
               std::string_view label) {
  std::size_t capacity = std::min<std::size_t>(cx.settings.ButtonTableSize, MaxButtonTable);
  if (b.ButtonCount >= capacity) return;
  int column = b.OriginX, row = b.OriginY;
  if (b.ButtonCount > 0) {
    const Button& previous = ButtonAt(b, b.ButtonCount);
    if (b.Horizontal) {
      column = previous.Right + b.ColumnGap;
    } else {
      row = previous.Row + b.RowGap;
    }
  }
  ++b.ButtonCount;
  Button& button = ButtonAt(b, b.ButtonCount);
  button.Left = column;
  button.Right = column + width;
  button.Row = row;
  ShortText<25> full = " " + std::string(label);
  button.Label = FitLabel(full, width);
  button.Id = id;
  button.ScanKey = scanKey;
  button.Width = width;
  button.HotKey = HotKeyOf(button.Label);
}

void DrawButtons(Context& cx, ButtonBar& b) {
  for (std::size_t i = 1; i <= b.ButtonCount; ++i) DrawButton(cx, b, i);
}

namespace {

// Tab and Shift+Tab: the focus goes round the buttons, then the fields. The field number that
// has the focus now, or 0 for a button.
std::uint8_t MoveFocusAlongTheRing(ButtonBar& b, bool back) {
  const int last = b.ButtonCount + b.FieldCount;
  int focus = b.Focus;
  if (back) {
    focus = focus <= 1 ? last : focus - 1;
  } else {
    focus = focus >= last ? 1 : focus + 1;
  }
  b.Focus = Byte(focus);
  return b.Focus > b.ButtonCount ? Byte(b.Focus - b.ButtonCount) : 0;
}

}  // namespace

void HandleButtonEvent(Context& cx, ButtonBar& b, std::uint8_t key, bool extended,
                       ButtonResult& result, std::uint8_t& field) {
  InputEvent& event = cx.events.InputEvent;
  // A press whose release was already queued when the event was read still counts as a click.
  bool pressed = event.Buttons == LeftButton;
  int column = 0, row = 0;
  ReadMouse(cx, event.Buttons, column, row, b.Mouse);
  if (pressed && event.Buttons == 0) event.Buttons = LeftButton;
  bool leftDown = event.Buttons == LeftButton;

  field = 0;
  b.HitButton = 0;
  result.Id = 0;
  result.NotTab = true;
  bool enter = key == EnterKey && !extended;
  if (leftDown) {
    b.HitButton = FindButton(
        b, [&](const Button& x) { return x.Row == row && x.Left <= column && column <= x.Right; });
    b.Focus = b.HitButton;
  } else if (key == TabKey || event.BackTab) {
    // Told by its code alone: a dialog may pass the extended flag of its own last event wait,
    // which a Tab that ended a field's loop did not set. No extended key has scan code 9.
    if (b.NoTab) return;
    result.NotTab = false;
    field = MoveFocusAlongTheRing(b, event.BackTab);
  } else if (enter) {
  } else if (event.AltDown) {
    const std::uint8_t letter = KeyCodeOf(AltLetter(cx));
    b.HitButton =
        letter == 0 ? 0 : FindButton(b, [&](const Button& x) { return x.HotKey == letter; });
    if (b.HitButton == 0) return;
    b.Focus = b.HitButton;
  } else {
    if (!extended) return;
    // Scan key 0 is a button without one. A mouse event comes with key 0 and the extended flag
    // of the key before it, and must not match those.
    b.HitButton =
        FindButton(b, [&](const Button& x) { return x.ScanKey != 0 && x.ScanKey == key; });
    if (b.HitButton == 0 || b.HitButton == b.Focus) return;
    b.Focus = b.HitButton;
  }

  DrawButtons(cx, b);
  if (leftDown && b.HitButton != 0 && !ReleasedOver(cx, b, ButtonAt(b, b.HitButton))) return;
  if (b.Focus >= 1 && b.Focus <= b.ButtonCount && (enter || leftDown || event.AltDown)) {
    result.Id = ButtonAt(b, b.Focus).Id;
  }
}

bool AltKeyMissedButtons(const Context& cx, const ButtonBar& b, const ButtonResult& result) {
  const InputEvent& event = cx.events.InputEvent;
  return event.AltDown && event.Buttons == 0 && result.NotTab && b.HitButton == 0;
}

void InitHelpLine(Context& cx, ButtonBar& b, std::string_view text) {
  // Refills the bar's whole colour set, so colours changed by hand must be set after this call.
  ApplyColourScheme(cx, b.Colours);
  b.HelpShown = cx.events.InputEvent.HelpLine && cx.buttons.HelpLineAllowed && !text.empty();
  int rows = cx.screen.ScreenRows;
  if (b.HelpShown) SaveArea(cx, 1, rows, 80, rows);
}

void ShowHelpLine(Context& cx, ButtonBar& b, std::string_view text) {
  if (!b.HelpShown) return;
  text = text.substr(0, 80);
  std::string line((80 - text.size()) / 2, ' ');
  line += text;
  line.resize(80, ' ');
  WriteAt(cx, 1, cx.screen.ScreenRows, line,
          CellAttribute(b.Colours.HelpLineBg, b.Colours.HelpLineFg));
}

void CloseHelpLine(Context& cx, ButtonBar& b) {
  if (!b.HelpShown) return;
  RestoreArea(cx);
  // Makes a second call do nothing, so that one SaveArea is matched by one RestoreArea.
  b.HelpShown = false;
}
