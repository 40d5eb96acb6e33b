// The mouse driver (int 33h functions 0, 1, 2, 3, 4, 7, 8) over the console's mouse reports.
// Positions are virtual pixels, 8 per text cell in both directions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/core/console.h"
#include "platform/core/registers.h"
#include "platform/core/video_memory.h"
#include "platform/pc/idle_rule.h"
#include "platform/pc/keyboard.h"

class MouseDriver {
 public:
  static constexpr int PixelsPerCell = 8;
  static constexpr int MaxX = 80 * PixelsPerCell - 1;  // 639: the horizontal range is fixed
  // Reports beyond this many untaken ones are dropped; motion between them is merged on arrival.
  static constexpr std::size_t Capacity = 1024;

  // Installed when enabled (the setting) and the console reports a mouse. The keyboard gets the
  // shift flags of the reports taken; the video memory's rows bound the pointer.
  MouseDriver(IdleRule& idle, KeyboardBuffer& keyboard, const VideoMemory& video,
              const Console& console, bool enabled)
      : idle_(idle), keyboard_(keyboard), video_(video), console_(console), enabled_(enabled) {}

  // Int 33h. Without a driver (mouse off by the setting, or a console without mouse reporting)
  // function 0 answers AX 0 and every function leaves the registers as they are.
  //   0 reset: AX FFFFh, BX 3 buttons; pointer hidden (counter -1), ranges to the whole screen
  //   1 show (counter + 1, never above 0; visible at 0), 2 hide (counter - 1)
  //   3 position and buttons: takes one queued report (idle rule), BX buttons, CX x, DX y
  //   4 set position (CX, DX, clamped to the ranges)
  //   7 horizontal range, 8 vertical range (CX min, DX max; swapped when given the wrong way)
  void Interrupt33(Registers& r);

  bool Installed() const;
  // A report from the console (column and row counted from 0).
  void Push(const MouseReport& report);
  // Takes the next queued report into the driver's state; false when none is queued. A motion
  // report followed by another with the same buttons is skipped, so presses and releases are
  // never merged away.
  bool TakeReport();

  bool ReportQueued() const { return !reports_.empty(); }
  bool ButtonHeld() const { return buttons_ != 0; }
  std::uint8_t Buttons() const { return buttons_; }
  int X() const { return x_; }
  int Y() const { return y_; }
  int ShowCounter() const { return showCounter_; }
  bool Visible() const { return Installed() && showCounter_ >= 0; }
  // The pointer as the console shows it.
  PointerView View() const;

 private:
  void Reset(Registers& r);
  void MoveTo(int x, int y);
  int MaxY() const;

  IdleRule& idle_;
  KeyboardBuffer& keyboard_;
  const VideoMemory& video_;
  const Console& console_;
  bool enabled_;
  std::deque<MouseReport> reports_;
  int x_ = 0, y_ = 0;
  std::uint8_t buttons_ = 0;
  int showCounter_ = -1;
  int minX_ = 0, maxX_ = MaxX;
  int minY_ = 0, maxY_ = 25 * PixelsPerCell - 1;
};
