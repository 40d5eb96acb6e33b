// The message boxes' own state: the one-shot values a caller sets for the next box.
#pragma once

#include <cstdint>

#include "platform/core/short_text.h"

// Read by the next box and reset by the wrapper that runs it.
struct MsgBoxState {
  ShortText<40> NextCaption;       // title of the next message box
  bool NextAlert = false;          // next message box in alert colours (colour displays only)
  ShortText<12> NextCancelLabel;   // replaces the last label of the next question
  ShortText<255> ExtraTopLine;     // centred above the first line; RunMessageBox clears it
  ShortText<255> ExtraBottomLine;  // centred below the third line; RunMessageBox clears it
};
