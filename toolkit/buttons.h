// Push buttons, the focus ring they share with a dialog's own fields, and the help line on the
// bottom row: the part of every dialog that turns keys and clicks into a chosen button.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/short_text.h"
#include "toolkit/state/buttons_state.h"
#include "toolkit/windows.h"

struct Context;

struct Button {
  int Left = 0;   // first column
  int Right = 0;  // Left + Width: clicks count up to here, the shadow column included
  int Row = 0;
  std::uint8_t HotKey = 0;   // upper-case letter after the label's ~; 0 for none
  std::uint8_t ScanKey = 0;  // extended key that moves the focus here; 0 for none
  std::uint8_t Id = 0;       // the result the button gives when chosen
  int Width = 0;             // columns of the face
  ShortText<25> Label;       // a blank, then the label; ~ marks the hot key and is not shown
};

// The largest button table (setup's); the context's settings give the size a program has.
inline constexpr std::size_t MaxButtonTable = 11;

struct ButtonBar : Window {
  ShortText<255> HelpText;
  bool HelpShown = false;  // the help line is up and the bottom row under it saved
  int DialogTop = 0;
  bool NoTab = false;  // Tab and Shift+Tab are ignored
  int ColumnGap = 2;
  int RowGap = 3;
  // Entry i of the table is ButtonTable[i - 1]; see ButtonAt.
  std::array<Button, MaxButtonTable> ButtonTable{};
  std::uint8_t FieldCount = 4;  // the dialog's own fields in the focus ring
  // 1..ButtonCount the buttons in the order added, then the fields 1..FieldCount; 0 none.
  std::uint8_t Focus = 6;
  std::uint8_t ButtonCount = 0;
  std::uint8_t HitButton = 0;  // found under the pointer or by hot key in the current event
  int OriginX = 0, OriginY = 0;
  bool Horizontal = false;
};

struct ButtonResult {
  std::uint8_t Id = 0;  // the chosen button's Id; 0 when none was chosen
  bool NotTab = true;   // false when the event was a Tab or Shift+Tab the bar handled
};

// Button number i, counted from 1.
inline Button& ButtonAt(ButtonBar& b, std::size_t i) {
  return b.ButtonTable[i - 1];
}

void InitButtonBar(Context& cx, ButtonBar& b);
void SetButtonOrigin(Context& cx, ButtonBar& b, int x, int y, bool horizontal);
// Appends a button after the previous one. A table that is full refuses the button (the bar is
// left as it was); a label whose shown characters do not fit the width is cut to it.
void AddButton(Context& cx, ButtonBar& b, std::uint8_t id, std::uint8_t scanKey, int width,
               std::string_view label);
// Draws every button; cells beyond column 80 or the last row are left out.
void DrawButtons(Context& cx, ButtonBar& b);
// Handles one event the dialog read (or a field's loop ended with): moves the focus, presses a
// button, and reports the chosen button and the field that now has the focus (0 for none).
void HandleButtonEvent(Context& cx, ButtonBar& b, std::uint8_t key, bool extended,
                       ButtonResult& result, std::uint8_t& field);
// After HandleButtonEvent: the event was a key with Alt held whose letter no button carries, so
// the bar changed nothing. A field that ended on it keeps the focus, so that what is typed next
// is not lost.
bool AltKeyMissedButtons(const Context& cx, const ButtonBar& b, const ButtonResult& result);

void InitHelpLine(Context& cx, ButtonBar& b, std::string_view text);
void ShowHelpLine(Context& cx, ButtonBar& b, std::string_view text);
void CloseHelpLine(Context& cx, ButtonBar& b);
