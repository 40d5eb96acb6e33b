// The video BIOS (int 10h) over video memory: cursor, border, blink, adapter identification and
// the text modes. The adapter answers as a VGA.
#pragma once

#include <cstdint>

#include "platform/core/console.h"
#include "platform/core/registers.h"
#include "platform/core/video_memory.h"

class VideoBios {
 public:
  // The console's size decides how many rows the 8x8-font mode has.
  VideoBios(VideoMemory& video, const Console& console) : video_(video), console_(console) {}

  // Functions 00h mode set (2, 3, 7; bit 7 keeps the screen), 01h cursor shape, 02h/03h cursor
  // position, 0Bh border, 0Fh current mode, 1003h blink, 11h character generator (the 8x8 font
  // gives the tall mode), 12h BL=10h EGA information, 1A00h display combination. Others leave the
  // registers as they are.
  void Interrupt10(Registers& r);
  // Mode set: 25 rows, the cursor home and underlined, blinking on; the page is blanked unless
  // clear is false.
  void SetMode(std::uint8_t mode, bool clear);
  // The number of text rows for the 25-row or the 8x8-font mode: 25, or 50 or 43 with the small
  // font when the console has that many rows.
  int RowsForMode(bool font8x8) const;

 private:
  VideoMemory& video_;
  const Console& console_;
};
