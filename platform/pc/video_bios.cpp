#include "platform/pc/video_bios.h"

int VideoBios::RowsForMode(bool font8x8) const {
  if (!font8x8) return 25;
  return TallestTextRows(console_.Rows());
}

void VideoBios::Interrupt10(Registers& r) {
  VideoMemory& video = video_;
  switch (r.ah()) {
    case 0x00: {  // set mode: 80-column text only; bit 7 keeps the screen
      std::uint8_t mode = r.al() & 0x7F;
      if (mode != 2 && mode != 3 && mode != 7) break;
      SetMode(mode, (r.al() & 0x80) == 0);
      break;
    }
    case 0x01:
      video.cursorStart = r.ch();
      video.cursorEnd = r.cl();
      break;
    case 0x02:
      if (r.bh() != 0) break;  // one display page
      video.cursorRow = r.dh();
      video.cursorColumn = r.dl();
      break;
    case 0x03:
      r.dx = Registers::Word(video.cursorRow, video.cursorColumn);
      r.cx = Registers::Word(video.cursorStart, video.cursorEnd);
      break;
    case 0x0B:
      if (r.bh() == 0) video.border = r.bl() & 0x0F;
      break;
    case 0x0F:  // current mode: AL mode, AH columns, BH page
      r.ax = Registers::Word(VideoMemory::Columns, video.mode);
      r.bx = Registers::Word(0, r.bl());
      break;
    case 0x10:
      if (r.al() == 0x03) {
        if (r.bl() == 0) video.brightBackgrounds = true;
        if (r.bl() == 1) video.brightBackgrounds = false;
      }
      break;
    case 0x11:  // character generator: the 8x8 font gives the tall mode, the others 25 rows
      if (r.al() == 0x12 || r.al() == 0x02)
        video.rows = static_cast<std::uint8_t>(RowsForMode(true));
      if (r.al() == 0x11 || r.al() == 0x14 || r.al() == 0x01 || r.al() == 0x04) video.rows = 25;
      break;
    case 0x12:
      if (r.bl() == 0x10) {  // EGA information: mono or colour, 256K
        r.bx = Registers::Word(video.mode == 7 ? 1 : 0, 3);
      }
      break;
    case 0x1A:
      if (r.al() == 0x00) {  // display combination: a VGA with an analog colour or mono display
        r.ax = Registers::Word(r.ah(), 0x1A);
        r.bx = Registers::Word(0, video.mode == 7 ? 7 : 8);
      }
      break;
    default:
      break;
  }
}

void VideoBios::SetMode(std::uint8_t mode, bool clear) {
  VideoMemory& video = video_;
  video.mode = mode;
  video.rows = 25;
  if (clear) {
    for (std::size_t offset = 0; offset < VideoMemory::Size; offset += 2) {
      video.bytes[offset] = ' ';
      video.bytes[offset + 1] = 0x07;
    }
  }
  video.cursorColumn = video.cursorRow = 0;
  // The underline cursor of the mode's character cell (8 lines colour, 14 monochrome).
  video.cursorStart = mode == 7 ? 12 : 6;
  video.cursorEnd = mode == 7 ? 13 : 7;
  video.brightBackgrounds = false;  // a mode set brings blinking back
  video.border = 0;
}
