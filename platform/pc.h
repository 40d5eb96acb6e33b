// The PC the programs run on: its devices, DOS and the two seams (console and clock).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cdrom.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/console_services.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/memory_budget.h"
#include "platform/mouse_driver.h"
#include "platform/registers.h"
#include "platform/video_memory.h"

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

struct Pc {
  Pc(Console& console, Clock& clock, PcSettings settings);

  Console& console;
  Clock& clock;
  PcSettings settings;
  Dos dos;
  MemoryBudget memory;
  CdromExtensions cdrom;
  VideoMemory video;
  KeyboardBuffer keyboard;  // int 16h
  MouseDriver mouse;        // int 33h
  ConsoleServices crt;  // the text console: window, attribute, cursor, clear, tone, delay, lines

  // A software interrupt: 10h video BIOS, 16h keyboard, 21h (2Ch time of day, 4408h/440Eh IOCTL),
  // 2Fh CD-ROM extensions, 33h mouse driver. Unknown functions leave the registers as they are.
  void Interrupt(std::uint8_t number, Registers& r);
  // The interrupt handlers behind Interrupt.
  void VideoBios(Registers& r);    // 10h
  void DosServices(Registers& r);  // 21h
  // Video BIOS mode set (function 00h): 25 rows, the cursor home and underlined, blinking on;
  // the page is blanked unless clear is false.
  void SetVideoMode(std::uint8_t mode, bool clear);
  // Shows video memory (and the pointer) on the console now.
  void Present();
  // Throws ProgramTerminated when a signal has asked the program to end.
  void EndIfTerminated() const;
  // Presents when the screen has not been shown for a frame's time (about 30 a second), so that a
  // program at work without reading input still shows its progress.
  void PresentIfDue();

  // The BIOS video mode byte at 0040:0049: 3 colour text, 7 monochrome.
  std::uint8_t BiosVideoMode() const { return video.mode; }
  // The number of text rows the console takes for the 25-row or the 8x8-font mode: 25, or 50 or
  // 43 with the small font when the console has that many rows.
  int RowsForMode(bool font8x8) const;

  // The idle rule. A keyboard or mouse query first takes what the console already has
  // (TakeInput(0)); when that leaves nothing new (no key waiting, no report queued, no button
  // held) it presents the screen, and when the query before it found nothing as well (a polling
  // loop, not a single look after an event) it waits on the console for one tick, which starts
  // at MinIdleTickMs and doubles while queries keep finding nothing, up to MaxIdleTickMs.
  static constexpr int MinIdleTickMs = 10, MaxIdleTickMs = 1000;
  // Polls the console (waiting up to timeoutMs) and hands keys to the keyboard buffer and mouse
  // reports to the driver; true when something arrived.
  bool TakeInput(int timeoutMs);
  // What every keyboard and mouse query does before it answers. Queued reports and a held button
  // spare keyboard queries the wait only while the program polls the mouse as well (a position
  // query within the last MouseLoopQueries keyboard queries). While a button is held without new
  // reports the position query waits the shortest tick, keys typed ahead or not: each such query
  // is an event, so release waits do not spin and the program is never slowed by more than that.
  enum class InputQuery : std::uint8_t { Keyboard, Mouse };
  void AwaitInput(InputQuery query = InputQuery::Keyboard);
  // Presents, then waits one tick for input (the tick grows when nothing comes).
  void IdleWait();
  // Input or a sleep of the program starts the tick again from its minimum.
  void ResetIdleTick() { idleTickMs = MinIdleTickMs; }
  static constexpr int MouseLoopQueries = 4;
  int idleTickMs = MinIdleTickMs;
  int keyboardQueriesSinceMouse = MouseLoopQueries;
  bool previousQueryEmpty = false;
  std::uint64_t lastPresentMs = 0;
  std::vector<ConsoleInput> inputScratch;  // reused by TakeInput
};
