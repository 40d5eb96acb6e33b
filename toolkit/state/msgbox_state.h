// The message boxes' own state: the alert a caller leaves for whichever box comes next.
#pragma once

// Read by the next box and reset by the wrapper that runs it.
struct MsgBoxState {
  bool NextAlert = false;  // next message box in alert colours (colour displays only)
};
