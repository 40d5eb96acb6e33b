#include "platform/pc.h"

#include "platform/program_exit.h"

#include <algorithm>

Pc::Pc(Console& consoleSeam, Clock& clockSeam, PcSettings pcSettings)
    : console(consoleSeam),
      clock(clockSeam),
      settings(std::move(pcSettings)),
      dos(settings.drives),
      memory(settings.memoryBytes),
      cdrom(dos, settings.cdromVersion),
      keyboard(*this),
      mouse(*this),
      crt(*this) {
  // The console starts in the tallest of the text modes that it can show.
  SetVideoMode(settings.monochrome ? 7 : 3, false);
  video.rows = static_cast<std::uint8_t>(RowsForMode(true));
  crt.SetWindow(1, 1, VideoMemory::Columns, video.rows);
  lastPresentMs = clock.MonotonicMs();
}

int Pc::RowsForMode(bool font8x8) const {
  if (!font8x8) return 25;
  int available = console.Rows();
  if (available >= 50) return 50;
  if (available >= 43) return 43;
  return 25;
}

void Pc::Interrupt(std::uint8_t number, Registers& r) {
  switch (number) {
    case 0x10:
      VideoBios(r);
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
      cdrom.Interrupt2F(r);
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
  console.Present(video, mouse.View());
  lastPresentMs = clock.MonotonicMs();
  EndIfTerminated();
}

void Pc::EndIfTerminated() const {
  // Unwinds to main, which gives the terminal back and ends by the signal.
  if (int signal = console.TerminationSignal()) throw ProgramTerminated{signal};
}

void Pc::PresentIfDue() {
  constexpr std::uint64_t FrameMs = 33;
  if (clock.MonotonicMs() - lastPresentMs >= FrameMs) Present();
}

bool Pc::TakeInput(int timeoutMs) {
  inputScratch.clear();
  console.Poll(inputScratch, timeoutMs);
  EndIfTerminated();
  for (const ConsoleInput& input : inputScratch) {
    if (input.kind == ConsoleInput::Kind::Key) {
      keyboard.Push(input.key);
    } else {
      mouse.Push(input.mouse);
    }
  }
  if (inputScratch.empty()) return false;
  // Input: the tick starts again, and the next query that finds nothing is the first look after
  // an event, not a polling loop.
  ResetIdleTick();
  previousQueryEmpty = false;
  return true;
}

void Pc::AwaitInput(InputQuery query) {
  TakeInput(0);
  if (query == InputQuery::Mouse) {
    keyboardQueriesSinceMouse = 0;
  } else if (keyboardQueriesSinceMouse < MouseLoopQueries) {
    ++keyboardQueriesSinceMouse;
  }
  // Queued reports and held buttons count as input only for a loop that polls the mouse too: a
  // loop that reads only the keyboard would otherwise spin while they wait for a mouse query.
  bool mouseLoop = keyboardQueriesSinceMouse < MouseLoopQueries;
  // A position query while a button is held waits for the pointer's next report even when keys
  // were typed ahead: a loop waiting for the release reads no keys, and would spin without ever
  // letting the console's time pass.
  bool pointerWait = query == InputQuery::Mouse && mouse.ButtonHeld() && !mouse.ReportQueued();
  if (!pointerWait && (keyboard.KeyWaiting() || (mouseLoop && mouse.ReportQueued()))) {
    ResetIdleTick();
    previousQueryEmpty = false;
    return;
  }
  // Only a query that repeats an empty one waits: a polling loop repeats its queries, while a
  // single look at the pointer (is it in this zone?) right after an event answers at once.
  bool repeated = previousQueryEmpty;
  previousQueryEmpty = true;
  if (mouseLoop && mouse.ButtonHeld()) {
    ResetIdleTick();
    // While a button is held every position query is an event of its own; waiting the shortest
    // tick there keeps loops that wait for the release from spinning without slowing them.
    if (query == InputQuery::Mouse && repeated) {
      PresentIfDue();
      TakeInput(MinIdleTickMs);
    }
  } else if (repeated) {
    IdleWait();
  } else {
    Present();
  }
}

void Pc::IdleWait() {
  Present();
  int tick = idleTickMs;
  if (!TakeInput(tick)) idleTickMs = std::min(tick * 2, MaxIdleTickMs);
}
