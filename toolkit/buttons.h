// Push buttons, the focus ring and the dialog loop.
#pragma once

struct Context;

struct ButtonsState {
  // Whether dialogs may show a help line on the bottom row; both programs switch it off.
  bool HelpLineAllowed = true;
};
