#include "platform/pc/mouse_driver.h"

#include <algorithm>

bool MouseDriver::Installed() const {
  return enabled_ && console_.HasMouse();
}

void MouseDriver::Interrupt33(Registers& r) {
  // No driver: the call returns with the registers as they were, so a reset reads AX 0.
  if (!Installed()) return;
  switch (r.ax) {
    case 0:
      Reset(r);
      break;
    case 1:
      if (showCounter_ < 0) ++showCounter_;
      break;
    case 2:
      --showCounter_;
      break;
    case 3:
      idle_.AwaitInput(IdleRule::Query::Mouse);
      TakeReport();
      r.bx = buttons_;
      r.cx = static_cast<std::uint16_t>(x_);
      r.dx = static_cast<std::uint16_t>(y_);
      break;
    case 4:
      MoveTo(static_cast<std::int16_t>(r.cx), static_cast<std::int16_t>(r.dx));
      break;
    case 7:
    case 8: {
      int low = static_cast<std::int16_t>(r.cx), high = static_cast<std::int16_t>(r.dx);
      if (low > high) std::swap(low, high);
      // Kept on the screen: a range beyond it would lose the pointer.
      int limit = r.ax == 7 ? MaxX : MaxY();
      (r.ax == 7 ? minX_ : minY_) = std::clamp(low, 0, limit);
      (r.ax == 7 ? maxX_ : maxY_) = std::clamp(high, 0, limit);
      MoveTo(x_, y_);
      break;
    }
    default:
      break;
  }
}

void MouseDriver::Reset(Registers& r) {
  r.ax = 0xFFFF;
  r.bx = 3;
  showCounter_ = -1;
  minX_ = 0;
  maxX_ = MaxX;
  minY_ = 0;
  maxY_ = MaxY();
  // The pointer stays where the console last reported it: the terminal's pointer does not move
  // with a reset, and the next report would put it back there anyway.
  MoveTo(x_, y_);
}

int MouseDriver::MaxY() const {
  return video_.rows * PixelsPerCell - 1;
}

void MouseDriver::MoveTo(int x, int y) {
  // Text mode: the driver works in whole cells.
  x_ = std::clamp(x, minX_, maxX_) / PixelsPerCell * PixelsPerCell;
  y_ = std::clamp(y, minY_, maxY_) / PixelsPerCell * PixelsPerCell;
}

void MouseDriver::Push(const MouseReport& report) {
  if (!Installed()) return;
  // Merge motion on arrival: a report that only moves the pointer replaces a queued one that
  // also only moved it, so the queue holds button changes and the latest position between them.
  if (!reports_.empty() && reports_.back().buttons == report.buttons) {
    std::uint8_t before = reports_.size() >= 2 ? reports_[reports_.size() - 2].buttons : buttons_;
    if (before == report.buttons) {
      reports_.back() = report;
      return;
    }
  }
  if (reports_.size() >= Capacity) reports_.pop_front();
  reports_.push_back(report);
}

bool MouseDriver::TakeReport() {
  if (reports_.empty()) return false;
  MouseReport report = reports_.front();
  reports_.pop_front();
  while (report.buttons == buttons_ && !reports_.empty() &&
         reports_.front().buttons == report.buttons) {
    report = reports_.front();
    reports_.pop_front();
  }
  buttons_ = report.buttons;
  MoveTo(report.column * PixelsPerCell, report.row * PixelsPerCell);
  keyboard_.NoteShift(report.shift);
  return true;
}

PointerView MouseDriver::View() const {
  return PointerView{Visible(), x_ / PixelsPerCell, y_ / PixelsPerCell};
}
