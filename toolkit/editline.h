// The edit line: one line of text edited in a field of fixed width on one screen row, with the
// keyboard and the mouse, until a key that belongs to the surrounding dialog ends the run.
#pragma once

#include <cstdint>

#include "platform/core/short_text.h"
#include "toolkit/colours.h"

struct Context;

struct EditLine {
  ColourSet Colours;          // EditFg, EditBg and EditFreshFg are used
  int LastMouseColumn = 0;    // pointer column of the last click that was not a drag
  bool DragActive = false;    // a drag over the field is being turned into cursor keys
  bool LastExtended = false;  // the last key was an extended key; WaitEvent writes it
  int RightEdge = 0;          // x + width of the current run
  int CursorColumn = 1;       // 1..width inside the visible field
  int Scroll = 0;             // text characters scrolled out to the left
  // Text positions bounding the mark; 0, 0 = none. Wider than a byte: the cursor reaches
  // position 256, one past a full text.
  std::uint16_t MarkStart = 0, MarkEnd = 0;
  bool Full = false;  // result of the last width check
  std::uint8_t TextFg = 0, TextBg = 0;
  bool Fresh = false;         // untouched in this run: the first typed character replaces the text
  bool LimitToWidth = false;  // the text may not grow beyond the visible width
  // The next run goes on where the last one ended (cursor, scroll, untouched state, mode)
  // instead of starting afresh: set by a dialog that took the click that ended it as nothing.
  bool Resume = false;
};

// The longest text an edit line holds.
inline constexpr std::size_t EditTextCapacity = 255;
using EditText = ShortText<EditTextCapacity>;

void InitEditLine(Context& cx, EditLine& e);
// Edits the text in place in columns x+1..x+width of row y until Enter (13), Tab (9), Shift+Tab
// (15, extended), Esc or a click away from the field (27), or a key with Alt held (its code); the
// key comes back in lastKey and its kind in e.LastExtended. The caller decides whether to keep
// the text. A field that would run past column 80 is cut at the screen's edge.
void RunEditLine(Context& cx, EditLine& e, EditText& text, int x, int y, int width,
                 std::uint8_t& lastKey);
// Draws the field as a run starts it (the whole text untouched in EditFreshFg, insert mode's
// cursor in the first column), or with Resume as the last run left it; RunEditLine begins with
// it. A dialog that pauses before a run shows the field first, so that the pause holds back
// nothing the run would draw.
void ShowEditLineStart(Context& cx, const EditLine& e, const EditText& text, int x, int y,
                       int width);
