// The event wait's records: the InputEvent and the module's own state.
#pragma once

#include <cstdint>

// What the last WaitEvent delivered besides its results, read by the widgets right after it.
struct InputEvent {
  std::uint8_t Buttons = 0;  // button byte of the event (bit 0 left, 1 right, 2 middle); 0 for keys
  std::uint8_t HotKey = 0;   // the event's key code when Alt or Ctrl was held, else 0
  std::uint8_t PositionSum = 0;  // pointer column + row at the event, modulo 256
  bool BackTab = false;          // the event was Shift+Tab (extended key 15)
  bool CtrlDown = false;         // held at the last poll
  bool AltDown = false;
  bool ShiftDown = false;  // the left Shift key only
  bool DragArmed = false;  // the left button alone is held and the pointer has moved once
  bool Dragging = false;   // ... and has moved again
  bool HelpLine = true;    // help lines are wanted; F1 toggles it
};

struct EventState {
  ::InputEvent InputEvent;
  bool IdleSaver = false;           // start the saver after cx.settings.IdlePeriod without an event
  std::uint32_t SaverDeadline = 0;  // time of day in hundredths when the idle saver starts
  bool ShowFreeMemory = false;      // show the largest free memory block on row 1 while waiting
  bool FreeMemoryLabel = false;  // setup's form of it: "ram " and the number, ending in column 80
  std::uint8_t SaverFingerprint = 0;  // pointer column + row at the saver's last check; 0 = none
};
