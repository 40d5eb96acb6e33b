// The colour module's own state: the current scheme.
#pragma once

#include <cstdint>

// A scheme number, 0 to 6: 0 and 1 for monochrome adapters, 2 to 6 in colour (6 equals 4).
using ColourScheme = std::uint8_t;

struct ColourState {
  ColourScheme CurrentColourScheme = 0;  // the screen start-up sets 3 (colour) or 0 (monochrome)
  std::uint8_t BorderColour = 0;         // recorded with the scheme; read only by the screen saver
};
