// The toolkit's calls into the PC by interrupt, each named for what it asks: the Registers are
// built and read here and nowhere else in the toolkit.
//
// The toolkit also uses these members of the Pc directly, as a program on the PC would reach the
// same things without an interrupt:
//   pc.video   screen memory (Peek, Poke) and the BIOS video mode byte: programs write the text
//              page in memory rather than through the BIOS;
//   pc.memory  the runtime's heap (largest free block, allocation and release);
//   pc.dos     the runtime's file and directory calls;
//   pc.mouse   the pointer's drawn position (X, Y), which function 3 would report only by taking
//              the next queued report;
//   pc.console Bell, the terminal's own bell;
//   pc.keyboard the text of a paste, which the paste key (Scan::Paste) read last stands for and
//              which no int 16h function carries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/pc/pc.h"

namespace PcCall {

// Keyboard (int 16h).
struct KeyCode {
  std::uint8_t character;  // AL: 0 for an extended key
  std::uint8_t scan;       // AH
};
KeyCode ReadKey(Pc& pc);                 // 00h: waits for a key and takes it
bool KeyWaiting(Pc& pc);                 // 01h: a key is waiting (it stays in the buffer)
std::optional<KeyCode> PeekKey(Pc& pc);  // 01h: the waiting key, left in the buffer
std::uint8_t ShiftFlags(Pc& pc);         // 02h: the ShiftFlag bits
// The text of the paste key just read (code page 437, no control codes), once; empty after any
// other key.
std::string TakePastedText(Pc& pc);

// Video BIOS (int 10h).
void SetVideoMode(Pc& pc, std::uint8_t mode);                               // 00h
void SetCursorShape(Pc& pc, std::uint8_t startLine, std::uint8_t endLine);  // 01h
void SetBorder(Pc& pc, std::uint8_t colour);                                // 0Bh, BH = 0
// 1112h: the 8x8 font, which gives 43 or 50 rows of text.
void LoadFont8x8(Pc& pc);
// 1003h: BL = 0 gives the attribute's top bit to bright backgrounds, 1 to blinking.
void SetBlink(Pc& pc, bool brightBackgrounds);
bool HasDisplayCombination(Pc& pc);  // 1A00h answered (AL = 1Ah): a VGA
bool AnswersEgaInformation(Pc& pc);  // 12h with BL = 10h changed BL: an EGA

// DOS (int 21h).
struct TimeOfDay {
  std::uint8_t hours, minutes, seconds, hundredths;
};
TimeOfDay GetTime(Pc& pc);  // 2Ch
// GetTime in hundredths of a second since midnight, 0..HundredthsPerDay - 1.
std::uint32_t HundredthsSinceMidnight(Pc& pc);
// IOCTL 4408h (removable media) and 440Eh (logical drive map) for drive (1 = A:): AL of the
// answer, read whether or not DOS set the carry, so that an error number stands for the answer.
std::uint8_t IoctlRemovable(Pc& pc, int drive);
std::uint8_t IoctlDriveMap(Pc& pc, int drive);

// Multiplex (int 2Fh).
// 150Bh: the drive (0 = A:) is one of the CD-ROM extensions'.
bool IsCdromDrive(Pc& pc, int drive);
// 1680h, release the time slice: nothing to do until input arrives or milliseconds have passed
// (CX:DX; FFFFFFFFh: until input only).
void ReleaseTimeSlice(Pc& pc, std::uint32_t milliseconds);

// Mouse driver (int 33h): AX the function, BX CX DX its arguments; the driver's answer comes back
// in the same four words.
struct MouseWords {
  std::uint16_t ax, bx, cx, dx;
};
MouseWords CallMouse(Pc& pc, MouseWords arguments);

}  // namespace PcCall
