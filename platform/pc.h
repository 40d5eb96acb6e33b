// The PC the programs run on: its devices, DOS and the two seams (console and clock).
#pragma once

#include <string>
#include <vector>

#include "platform/cdrom.h"
#include "platform/clock.h"
#include "platform/console_services.h"
#include "platform/console.h"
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
  ConsoleServices crt;      // the text console: window, attribute, cursor, clear, tone, delay, lines

  // A software interrupt: 10h video BIOS, 16h keyboard, 21h (2Ch time of day, 4408h/440Eh IOCTL),
  // 2Fh CD-ROM extensions, 33h mouse driver. Unknown functions leave the registers as they are.
  void Interrupt(std::uint8_t number, Registers& r);
  // Shows video memory (and the pointer) on the console now.
  void Present();
};
