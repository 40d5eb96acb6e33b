// The toolkit's whole state: the machine and every module's own values, handed to each operation
// first, so that a test builds a fresh machine and toolkit in one line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pc/pc.h"
#include "toolkit/buttons.h"
#include "toolkit/colours.h"
#include "toolkit/events.h"
#include "toolkit/listsearch.h"
#include "toolkit/mouse.h"
#include "toolkit/msgbox.h"
#include "toolkit/screen.h"
#include "toolkit/system.h"

// Where the two programs' copies of the toolkit differ.
struct ToolkitSettings {
  std::uint16_t IdlePeriod = 8000;  // hundredths: 80 s in vorline, 5 minutes in setup
  std::uint8_t HiddenCursorStart = 1, HiddenCursorEnd = 0;  // setup hides with 20, 0
  std::uint8_t ButtonTableSize = 10;  // buttons a dialog can hold: 11 in setup
  // InitTextEntry empties the fourth help text in vorline; setup's empties the prompt instead.
  bool TextEntryClearsFourthHelp = true;
};

struct Context {
  explicit Context(Pc& machine, ToolkitSettings toolkitSettings = {})
      : pc(machine), settings(toolkitSettings) {}

  Pc& pc;
  // This program's copy of the toolkit; the machine's settings are Pc::machineSettings.
  ToolkitSettings settings;
  MouseState mouse;
  ScreenState screen;
  SystemState system;
  EventState events;
  ColourState colours;
  ButtonsState buttons;
  ListSearchState listSearch;
  MsgBoxState msgbox;
};
