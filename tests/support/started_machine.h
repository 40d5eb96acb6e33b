// A test machine whose toolkit has started as a program's does (the mouse first, then the screen
// and the drive table), with the pointer shown as the programs show it once their screen is up.
#pragma once

#include <cstdint>
#include <string>

#include "support/test_machine.h"
#include "toolkit/context.h"

struct StartedMachine {
  explicit StartedMachine(TestMachineOptions options = {}) : m(options) { Start(m.cx); }

  // The same start for a machine that a test puts together itself (on a console of its own).
  static void Start(Context& cx) {
    StartToolkit(cx);
    ShowMouse(cx, cx.mouse.EventBlock);
  }
  // Fills every row with a pattern, so that a test can tell which cells were written.
  void FillScreen(char c = '.', std::uint8_t attribute = 0x07) {
    for (int row = 1; row <= m.cx.screen.ScreenRows; ++row)
      WriteAt(m.cx, 1, row, std::string(80, c), attribute);
  }

  TestMachine m;
};
