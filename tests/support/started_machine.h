// A test machine whose toolkit has started as a program's does (the mouse first, then the screen
// and the drive table), with the pointer shown as the programs show it once their screen is up;
// then, as both programs do, scheme 4 (colour) or 1 (monochrome) and the help line switched off.
#pragma once

#include <cstdint>
#include <string>

#include "support/test_machine.h"
#include "toolkit/context.h"
#include "toolkit/mouse.h"
#include "toolkit/screen.h"
#include "toolkit/system.h"

struct StartedMachine {
  explicit StartedMachine(TestMachineOptions options = {}) : m(options) {
    Start(m.cx);
    m.cx.colours.CurrentColourScheme = m.cx.screen.ColourDisplay ? 4 : 1;
    m.cx.buttons.HelpLineAllowed = false;
  }
  // The toolkit just as the start leaves it, before a program picks its scheme.
  struct AsStarted {};
  StartedMachine(TestMachineOptions options, AsStarted) : m(options) { Start(m.cx); }

  // The start for a machine that a test puts together itself (on a console of its own).
  static void Start(Context& cx) {
    StartToolkit(cx);
    ShowMouse(cx, cx.mouse.EventBlock);
  }
  // Fills every row with a pattern, so that a test can tell which cells a widget wrote.
  void FillScreen(char c = '.', std::uint8_t attribute = 0x07) {
    for (int row = 1; row <= m.cx.screen.ScreenRows; ++row) {
      WriteAt(m.cx, 1, row, std::string(80, c), attribute);
    }
  }

  TestMachine m;
};
