#include "platform/pc/pc.h"

#include "platform/core/program_exit.h"

#include <algorithm>

Pc::Pc(Console& consoleSeam, Clock& clockSeam, PcSettings pcSettings)
    : console(consoleSeam),
      clock(clockSeam),
      machineSettings(std::move(pcSettings)),
      dos(machineSettings.drives),
      memory(machineSettings.memoryBytes),
      cdrom(dos, machineSettings.cdromVersion),
      idle(console, *this),
      keyboard(idle),
      mouse(idle, keyboard, video, console, machineSettings.mouse),
      videoBios(video, console) {
  // The console starts in the tallest of the text modes that it can show.
  videoBios.SetMode(machineSettings.monochrome ? 7 : 3, false);
  video.rows = static_cast<std::uint8_t>(videoBios.RowsForMode(true));
  lastPresentMs_ = clock.CoarseMonotonicMs();
  // Nothing the program drew is waiting to be shown yet.
  shown_.AssignShown(video);
  dos.SetHostCallHook([this] { BeforeHostCall(); });
}

void Pc::Interrupt(std::uint8_t number, Registers& r) {
  switch (number) {
    case 0x10:
      videoBios.Interrupt10(r);
      PresentIfDue();
      break;
    case 0x16:
      keyboard.Interrupt16(r);
      PresentIfDue();
      break;
    case 0x21:
      DosServices(r);
      break;
    case 0x2F:
      if (r.ax == 0x1680) {
        ReleaseTimeSlice(r);
      } else {
        cdrom.Interrupt2F(r);
      }
      break;
    case 0x33: {
      std::uint16_t function = r.ax;
      mouse.Interrupt33(r);
      // Not while a writer has just hidden the pointer: the frame would show it missing.
      if (function != 2) PresentIfDue();
      break;
    }
    default:
      break;
  }
}

void Pc::DosServices(Registers& r) {
  switch (r.ah()) {
    case 0x2C: {
      TimeOfDay now = clock.Now();
      r.cx = Registers::Word(static_cast<std::uint8_t>(now.hours),
                             static_cast<std::uint8_t>(now.minutes));
      r.dx = Registers::Word(static_cast<std::uint8_t>(now.seconds),
                             static_cast<std::uint8_t>(now.hundredths));
      PresentIfDue();
      break;
    }
    case 0x44:
      if (r.al() == 0x08 || r.al() == 0x0E) dos.Ioctl(r.ax, r.bl(), r.ax, r.carry);
      break;
    default:
      break;
  }
}

void Pc::Present() {
  Show();
  EndIfTerminated();
}

void Pc::EndIfTerminated() const {
  // Unwinds to main, which gives the terminal back and ends by the signal.
  if (int signal = console.TerminationSignal()) throw ProgramTerminated{signal};
  if (console.LeaveRequested()) throw ProgramExit{};
}

bool Pc::ChangedSinceLook() {
  const PointerView pointer = mouse.View();
  if (video.ShowsAs(lookedAt_) && pointer.visible == pointerLookedAt_.visible &&
      pointer.column == pointerLookedAt_.column && pointer.row == pointerLookedAt_.row)
    return false;
  lookedAt_.AssignShown(video);
  pointerLookedAt_ = pointer;
  return true;
}

void Pc::PresentIfDue() {
  // Asked at every video, keyboard and mouse call: the coarse clock keeps that cheap.
  if (clock.CoarseMonotonicMs() - lastPresentMs_ < FrameMs) return;
  Show();
  EndIfTerminated();
}

void Pc::BeforeHostCall() {
  // No frame's time is waited for here: the call may block for seconds, and what was drawn just
  // before it would stay unseen. A call with nothing new drawn costs one comparison.
  console.Advance();
  if (video.ShowsAs(shown_)) return;
  // Before the first frame a cleared screen holds nothing to wait in front of: shown, it would
  // only flash before the program's first real screen.
  if (!presented_ && OnlyBlackBlanks(video)) return;
  Show();
}

bool Pc::OnlyBlackBlanks(const VideoMemory& page) {
  const std::size_t used =
      VideoMemory::CellOffset(0, std::min<int>(page.rows, VideoMemory::MaxRows));
  // Bit 7 is a bright background only while bright backgrounds are on; else it blinks.
  const std::uint8_t backgroundBits = page.brightBackgrounds ? 0xF0 : 0x70;
  for (std::size_t at = 0; at < used; at += 2) {
    const std::uint8_t code = page.bytes[at];
    const std::uint8_t background = page.bytes[at + 1] & backgroundBits;
    if ((code != ' ' && code != 0 && code != 0xFF) || background != 0) return false;
  }
  return true;
}

void Pc::Show() {
  console.Present(video, mouse.View());
  shown_.AssignShown(video);
  presented_ = true;
  lastPresentMs_ = clock.CoarseMonotonicMs();
}

void Pc::Deliver(const ConsoleInput& input) {
  if (input.kind == ConsoleInput::Kind::Key) {
    keyboard.Push(input.key);
  } else if (input.kind == ConsoleInput::Kind::Paste) {
    keyboard.PushPaste(input.text);
  } else {
    mouse.Push(input.mouse);
  }
}

void Pc::ReleaseTimeSlice(Registers& r) {
  const std::uint32_t milliseconds = static_cast<std::uint32_t>(r.cx) << 16 | r.dx;
  idle.IdleUntil(milliseconds);
  r.ax = Registers::Word(r.ah(), 0x00);
}

Registers CallInterrupt(Pc& pc, std::uint8_t number, std::uint16_t ax, std::uint16_t bx,
                        std::uint16_t cx, std::uint16_t dx) {
  Registers r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  pc.Interrupt(number, r);
  return r;
}
