// The PC the programs run on: its devices, DOS and the two seams (console and clock).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/console.h"
#include "platform/core/registers.h"
#include "platform/core/video_memory.h"
#include "platform/dos/dos.h"
#include "platform/pc/cdrom.h"
#include "platform/pc/idle_rule.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/memory_budget.h"
#include "platform/pc/mouse_driver.h"
#include "platform/pc/video_bios.h"

// Settings of the machine, read once from the environment by the programs (tests set them).
struct PcSettings {
  std::vector<Drive> drives;
  std::size_t memoryBytes = MemoryBudget::DefaultBytes;
  CdromVersion cdromVersion;
  bool monochrome = false;  // NO_COLOR
  bool mouse = true;
};

// Reads VOR_DRIVES, VOR_MEMORY, VOR_MSCDEX, VOR_MOUSE and NO_COLOR; false and a message naming the
// setting when one is malformed.
bool ReadPcSettings(PcSettings& settings, std::string& error);

struct Pc;
// One software interrupt with AX, BX, CX and DX set and the rest clear, as a program calls it;
// gives the registers as the handler left them.
Registers CallInterrupt(Pc& pc, std::uint8_t number, std::uint16_t ax, std::uint16_t bx = 0,
                        std::uint16_t cx = 0, std::uint16_t dx = 0);

// The PC's own idle rule hooks (Deliver and the device queries) are what IdleRule needs of it; the
// devices take the rule, never the PC.
struct Pc final : private IdleRule::Devices {
  Pc(Console& console, Clock& clock, PcSettings settings);

  Console& console;
  Clock& clock;
  // What the machine was built with; the toolkit's own settings are Context::settings.
  PcSettings machineSettings;
  Dos dos;
  MemoryBudget memory;
  CdromExtensions cdrom;
  VideoMemory video;
  IdleRule idle;
  KeyboardBuffer keyboard;  // int 16h
  MouseDriver mouse;        // int 33h
  VideoBios videoBios;      // int 10h

  // A software interrupt: 10h video BIOS, 16h keyboard, 21h (2Ch time of day, 4408h/440Eh IOCTL),
  // 2Fh (1680h release time slice; 150Bh, 150Ch CD-ROM extensions), 33h mouse driver. Unknown
  // functions leave the registers as they are.
  //
  // Int 2Fh AX=1680h gives up the program's time until input arrives or CX:DX milliseconds have
  // passed (CX:DX = FFFFh:FFFFh: until input only); AL 00h says the call is supported. A loop
  // waiting for the user makes it when it has nothing to do without input, see IdleRule.
  void Interrupt(std::uint8_t number, Registers& r);
  void DosServices(Registers& r);  // 21h
  // Shows video memory (and the pointer) on the console now.
  void Present() override;
  // Throws ProgramTerminated when a signal has asked the program to end.
  void EndIfTerminated() const;
  // Presents when the screen has not been shown for a frame's time (about 30 a second), so that a
  // program at work without reading input still shows its progress.
  void PresentIfDue() override;
  // Called before each DOS call that reaches the host, which may keep the program waiting there
  // (a slow drive, a large file): the screen is presented when anything was drawn since it was
  // last shown, so that what the program drew before it waits (a notice, the progress of a copy)
  // is on the terminal while it waits; before the first frame a screen of black blanks is not
  // drawn yet. Never throws: it may run while a copy is undone.
  void BeforeHostCall();

  // The BIOS video mode byte at 0040:0049: 3 colour text, 7 monochrome.
  std::uint8_t BiosVideoMode() const { return video.mode; }

 private:
  void Deliver(const ConsoleInput& input) override;
  bool KeyWaiting() const override { return keyboard.KeyWaiting(); }
  bool MouseReportQueued() const override { return mouse.ReportQueued(); }
  bool MouseButtonHeld() const override { return mouse.ButtonHeld(); }
  bool ChangedSinceLook() override;
  void ReleaseTimeSlice(Registers& r);
  void Show();  // the console shows video memory and the pointer
  // Whether the rows in use hold only blanks on black, as a cleared screen does.
  static bool OnlyBlackBlanks(const VideoMemory& page);

  static constexpr std::uint64_t FrameMs = 33;  // a frame's time while the program works
  std::uint64_t lastPresentMs_ = 0;
  VideoMemory shown_;       // video memory as last presented
  bool presented_ = false;  // a frame has been shown
  // The screen and pointer as ChangedSinceLook last saw them.
  VideoMemory lookedAt_;
  PointerView pointerLookedAt_;
};
