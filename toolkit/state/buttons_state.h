// The button module's own state.
#pragma once

struct ButtonsState {
  // Whether dialogs may show a help line on the bottom row; both programs switch it off.
  bool HelpLineAllowed = true;
};
