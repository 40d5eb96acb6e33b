// The mouse module's records: an element's driver-call block and the module's own state.
#pragma once

#include <cstdint>

// The register words of one driver call plus the hot zone of the element that owns the block.
// Every block talks to the same driver, so the words are scratch; only the zone is the element's.
struct MouseBlock {
  std::uint16_t MouseAX = 0, MouseBX = 0, MouseCX = 0, MouseDX = 0;
  // Text coordinates, 1-based and inclusive; a zone whose first value exceeds its last is empty.
  int ZoneFirstColumn = 0, ZoneLastColumn = 0, ZoneFirstRow = 0, ZoneLastRow = 0;
};

struct MouseState {
  bool MousePresent = false;  // false until InitMouse finds a driver

  // The toolkit's own element records, kept only for their blocks.
  MouseBlock EventBlock;    // the event wait, the orderly exit and the row switch
  MouseBlock ScreenBlock;   // the screen writers and the screen saver
  MouseBlock StartUpBlock;  // the module's start-up

  // Double-click tracker, advanced by every ReadMouse.
  bool PressHeld = false;    // a button went down and has not been released
  bool ReleaseSeen = false;  // that press was followed by a release
  bool DoubleSeen = false;
  std::uint32_t PressTime = 0;  // hundredths of a second since midnight
  bool DoubleClick = false;  // true for the one read that sees the second press of a double click
};
