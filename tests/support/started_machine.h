// A test machine whose toolkit has started as a program's does, in scheme 4 (colour) or 1
// (monochrome), with the help line switched off as both programs have it.
#pragma once

#include "support/test_machine.h"
#include "toolkit/context.h"

struct StartedMachine {
  explicit StartedMachine(TestMachineOptions options = {}) : m(options) {
    StartToolkit(m.cx);
    m.cx.colours.CurrentColourScheme = m.cx.screen.ColourDisplay ? 4 : 1;
    m.cx.buttons.HelpLineAllowed = false;
    ShowMouse(m.cx, m.cx.mouse.EventBlock);
  }
  // Fills every row with a pattern, so that a test can tell which cells a widget wrote.
  void FillScreen(char c = '.', std::uint8_t attribute = 0x07) {
    for (int row = 1; row <= m.cx.screen.ScreenRows; ++row) {
      WriteAt(m.cx, 1, row, std::string(80, c), attribute);
    }
  }
  TestMachine m;
};
