// The toolkit's whole state: the machine and every module's own values, handed to each operation
// first, so that a test builds a fresh machine and toolkit in one line. Data alone: each module's
// record comes from a header of its own under state/, and no module's operations are reached
// from here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/console_services.h"
#include "toolkit/state/buttons_state.h"
#include "toolkit/state/colours_state.h"
#include "toolkit/state/events_state.h"
#include "toolkit/state/listsearch_state.h"
#include "toolkit/state/mouse_state.h"
#include "toolkit/state/msgbox_state.h"
#include "toolkit/state/screen_state.h"
#include "toolkit/state/system_state.h"

struct Pc;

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
      : pc(machine), crt(machine), settings(toolkitSettings) {}

  Pc& pc;
  // The console services of the program's runtime (window, text attribute, cursor position,
  // clear, tone, delay, text mode, lines), which are library calls over the PC, not interrupts.
  ConsoleServices crt;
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
