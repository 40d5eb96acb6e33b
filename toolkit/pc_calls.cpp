/*
 * Wraps PC services in typed functions: most load the registers, raise one interrupt through
 * CallInterrupt and pick the answer out of the registers that come back. The function number
 * travels in AX, with its arguments in BX, CX and DX. Nothing is kept between calls here; what
 * lasts is in the Pc.
 */
#include "toolkit/pc_calls.h"

namespace {

constexpr std::uint8_t VideoBiosInt = 0x10, KeyboardInt = 0x16, DosInt = 0x21, MultiplexInt = 0x2F,
                       MouseInt = 0x33;

// A value as the register word it is passed in: the low 16 bits.
std::uint16_t RegisterWord(std::int64_t value) {
  return static_cast<std::uint16_t>(value & 0xFFFF);
}

}  // namespace

namespace PcCall {

KeyCode ReadKey(Pc& pc) {
  Registers r = CallInterrupt(pc, KeyboardInt, 0x0000);
  return {r.al(), r.ah()};
}

std::string TakePastedText(Pc& pc) {
  return pc.keyboard.TakePastedText();
}

bool KeyWaiting(Pc& pc) {
  return !CallInterrupt(pc, KeyboardInt, 0x0100).zero;
}

std::optional<KeyCode> PeekKey(Pc& pc) {
  const Registers r = CallInterrupt(pc, KeyboardInt, 0x0100);
  // The zero flag means an empty buffer, so AX holds no key and must not be read as one.
  if (r.zero) return std::nullopt;
  return KeyCode{r.al(), r.ah()};
}

std::uint8_t ShiftFlags(Pc& pc) {
  return CallInterrupt(pc, KeyboardInt, 0x0200).al();
}

void SetVideoMode(Pc& pc, std::uint8_t mode) {
  CallInterrupt(pc, VideoBiosInt, Registers::Word(0x00, mode));
}

void LoadFont8x8(Pc& pc) {
  CallInterrupt(pc, VideoBiosInt, 0x1112);
}

void SetCursorShape(Pc& pc, std::uint8_t startLine, std::uint8_t endLine) {
  CallInterrupt(pc, VideoBiosInt, 0x0100, 0, Registers::Word(startLine, endLine));
}

void SetBorder(Pc& pc, std::uint8_t colour) {
  CallInterrupt(pc, VideoBiosInt, 0x0B00, colour);
}

void SetBlink(Pc& pc, bool brightBackgrounds) {
  CallInterrupt(pc, VideoBiosInt, 0x1003, brightBackgrounds ? 0 : 1);
}

bool HasDisplayCombination(Pc& pc) {
  return CallInterrupt(pc, VideoBiosInt, 0x1A00).al() == 0x1A;
}

bool AnswersEgaInformation(Pc& pc) {
  // 10h is also the subfunction passed in, so finding it unchanged means that nothing answered.
  return CallInterrupt(pc, VideoBiosInt, 0x1200, 0x0010).bl() != 0x10;
}

TimeOfDay GetTime(Pc& pc) {
  Registers r = CallInterrupt(pc, DosInt, 0x2C00);
  return {r.ch(), r.cl(), r.dh(), r.dl()};
}

std::uint32_t HundredthsSinceMidnight(Pc& pc) {
  const TimeOfDay time = GetTime(pc);
  std::uint32_t hours = time.hours, minutes = time.minutes, seconds = time.seconds,
                hundredths = time.hundredths;
  // A minute is 6000 hundredths: 01:02:03.04 gives 62 * 6000 + 300 + 4 = 372304.
  return (hours * 60 + minutes) * 6000 + seconds * 100 + hundredths;
}

std::uint8_t IoctlRemovable(Pc& pc, int drive) {
  return CallInterrupt(pc, DosInt, 0x4408, RegisterWord(drive)).al();
}

std::uint8_t IoctlDriveMap(Pc& pc, int drive) {
  return CallInterrupt(pc, DosInt, 0x440E, RegisterWord(drive)).al();
}

bool IsCdromDrive(Pc& pc, int drive) {
  Registers r = CallInterrupt(pc, MultiplexInt, 0x150B, 0, RegisterWord(drive));
  // BX goes in as 0, so the signature ADADh can only come from the extensions; AX then tells
  // whether the drive is theirs. Drive C: is 2 here but 3 in the IOCTL calls.
  return r.bx == 0xADAD && r.ax != 0;
}

void ReleaseTimeSlice(Pc& pc, std::uint32_t milliseconds) {
  // The high word goes first: 70000 ms is 11170h, so CX = 1 and DX = 1170h.
  CallInterrupt(pc, MultiplexInt, 0x1680, 0, RegisterWord(milliseconds >> 16),
                RegisterWord(milliseconds));
}

MouseWords CallMouse(Pc& pc, MouseWords arguments) {
  Registers r = CallInterrupt(pc, MouseInt, arguments.ax, arguments.bx, arguments.cx, arguments.dx);
  return {r.ax, r.bx, r.cx, r.dx};
}

}  // namespace PcCall
