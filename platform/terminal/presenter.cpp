#include "platform/terminal/presenter.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/terminal/linux_console.h"

namespace {

constexpr int Columns = VideoMemory::Columns;

// PC colour numbers have blue in bit 0 and red in bit 2; ANSI numbers the other way round.
std::int8_t AnsiColour(int pc) {
  return static_cast<std::int8_t>((pc & 8) | ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2));
}

void AppendNumber(std::string& out, int value) {
  out += std::to_string(value);
}

void AppendParameter(std::string& out, int value) {
  if (!out.empty()) out += ';';
  AppendNumber(out, value);
}

int ForegroundCode(int colour) {
  return colour < 0 ? 39 : colour < 8 ? 30 + colour : 82 + colour;
}
int BackgroundCode(int colour) {
  return colour < 0 ? 49 : colour < 8 ? 40 + colour : 92 + colour;
}

// SGR parameters that set a style from the terminal's default rendition.
std::string FromDefault(const Presenter::CellStyle& style) {
  std::string parameters = "0";
  if (style.bold) AppendParameter(parameters, 1);
  if (style.underline) AppendParameter(parameters, 4);
  if (style.blink) AppendParameter(parameters, 5);
  if (style.reverse) AppendParameter(parameters, 7);
  if (style.foreground >= 0) AppendParameter(parameters, ForegroundCode(style.foreground));
  if (style.background >= 0) AppendParameter(parameters, BackgroundCode(style.background));
  return parameters;
}

// SGR parameters that change only what differs between two styles.
std::string Changes(const Presenter::CellStyle& from, const Presenter::CellStyle& to) {
  std::string parameters;
  if (from.bold != to.bold) AppendParameter(parameters, to.bold ? 1 : 22);
  if (from.underline != to.underline) AppendParameter(parameters, to.underline ? 4 : 24);
  if (from.blink != to.blink) AppendParameter(parameters, to.blink ? 5 : 25);
  if (from.reverse != to.reverse) AppendParameter(parameters, to.reverse ? 7 : 27);
  if (from.foreground != to.foreground) AppendParameter(parameters, ForegroundCode(to.foreground));
  if (from.background != to.background) AppendParameter(parameters, BackgroundCode(to.background));
  return parameters;
}

}  // namespace

Presenter::ShownCell Presenter::Appearance(std::uint8_t code, std::uint8_t attribute,
                                           const VideoMemory& video) {
  ShownCell cell;
  cell.code = code;
  const bool bit7 = (attribute & 0x80) != 0;
  if (video.mode != 7) {
    int background = (attribute >> 4) & 7;
    if (bit7 && video.brightBackgrounds) background |= 8;
    cell.style.foreground = AnsiColour(attribute & 0x0F);
    cell.style.background = AnsiColour(background);
    cell.style.blink = bit7 && !video.brightBackgrounds;
    return cell;
  }
  const int foreground = attribute & 7;
  const int background = (attribute >> 4) & 7;
  if (foreground == 0 && background == 0) return ShownCell{};  // invisible
  cell.style.bold = (attribute & 8) != 0;
  cell.style.blink = bit7 && !video.brightBackgrounds;
  if (foreground == 0 && background == 7) {
    cell.style.reverse = true;
  } else if (foreground == 1 && background == 0) {
    cell.style.underline = true;
  }
  return cell;
}

Presenter::CursorState Presenter::WantedCursor(const VideoMemory& video, int rows) {
  CursorState cursor;
  cursor.row = video.cursorRow;
  cursor.column = video.cursorColumn;
  cursor.visible = video.cursorStart <= video.cursorEnd && video.cursorStart < 32 &&
                   cursor.row < rows && cursor.column < Columns;
  cursor.shape = video.cursorStart == 0 ? CursorState::Shape::Block : CursorState::Shape::Underline;
  return cursor;
}

void Presenter::MoveTo(std::string& out, int row, int column) {
  if (terminalRow_ == row && terminalColumn_ == column) return;
  out += "\x1b[";
  if (terminalRow_ == row && terminalColumn_ >= 0) {
    AppendNumber(out, column + 1);
    out += 'G';
  } else {
    AppendNumber(out, row + 1);
    out += ';';
    AppendNumber(out, column + 1);
    out += 'H';
  }
  terminalRow_ = row;
  terminalColumn_ = column;
}

void Presenter::SetPen(std::string& out, const CellStyle& style) {
  if (penKnown_ && pen_ == style) return;
  std::string parameters = FromDefault(style);
  if (penKnown_) {
    std::string changes = Changes(pen_, style);
    if (changes.size() < parameters.size()) parameters = std::move(changes);
  }
  out += "\x1b[";
  out += parameters;
  out += 'm';
  pen_ = style;
  penKnown_ = true;
}

// NOLINTNEXTLINE(readability-function-cognitive-complexity): to be cut into its steps
std::string Presenter::Render(const VideoMemory& video, const PointerView& pointer) {
  const int rows = std::min<int>(video.rows, VideoMemory::MaxRows);
  std::string out;
  if (rows != shownRows_) fullRepaint_ = true;
  // Rows whose bytes, pointer and rendering switches are as last time are shown as they were.
  const bool sameRendering =
      !fullRepaint_ && video.mode == lastMode_ && video.brightBackgrounds == lastBrightBackgrounds_;
  const int lastPointerRow = lastPointer_.visible ? lastPointer_.row : -1;
  const int pointerRow = pointer.visible ? pointer.row : -1;
  const bool samePointer = lastPointerRow == pointerRow && lastPointer_.column == pointer.column;
  if (fullRepaint_) {
    // The cursor stays hidden until the frame is drawn.
    out += ClearScreenSequence;
    pen_ = CellStyle{};
    penKnown_ = true;
    shown_.fill(ShownCell{});
    shownRows_ = rows;
    terminalRow_ = terminalColumn_ = -1;
    cursor_ = CursorState{};  // hidden, shape not known
    fullRepaint_ = false;
  }

  for (int row = 0; row < rows; ++row) {
    const std::size_t rowStart = VideoMemory::CellOffset(0, row);
    const std::size_t rowEnd = VideoMemory::CellOffset(0, row + 1);
    const bool pointerTouches = !samePointer && (row == pointerRow || row == lastPointerRow);
    if (sameRendering && !pointerTouches &&
        std::equal(video.bytes.begin() + rowStart, video.bytes.begin() + rowEnd,
                   lastBytes_.begin() + rowStart)) {
      continue;
    }
    for (int column = 0; column < Columns; ++column) {
      std::uint8_t attribute = video.Attr(column, row);
      if (pointer.visible && pointer.column == column && pointer.row == row) attribute ^= 0x77;
      const ShownCell wanted = Appearance(video.Char(column, row), attribute, video);
      ShownCell& shown = shown_[static_cast<std::size_t>(row * Columns + column)];
      if (shown == wanted) continue;
      if (cursor_.visible) {
        out += "\x1b[?25l";  // no cursor flickering across the screen while cells are written
        cursor_.visible = false;
      }
      MoveTo(out, row, column);
      SetPen(out, wanted.style);
      AppendUtf8(out, Cp437ToUnicode(wanted.code));
      shown = wanted;
      // With autowrap off the cursor stays on the last column; take no chances on its position.
      if (column + 1 < Columns) {
        terminalColumn_ = column + 1;
      } else {
        terminalRow_ = terminalColumn_ = -1;
      }
    }
  }

  lastBytes_ = video.bytes;
  lastMode_ = video.mode;
  lastBrightBackgrounds_ = video.brightBackgrounds;
  lastPointer_ = pointer;

  const CursorState wanted = WantedCursor(video, rows);
  if (wanted.visible) {
    MoveTo(out, wanted.row, wanted.column);
    if (cursor_.shape != wanted.shape) {
      const bool block = wanted.shape == CursorState::Shape::Block;
      if (linuxConsole_) {
        out += block ? LinuxCursorBlock : LinuxCursorUnderline;
      } else {
        out += block ? "\x1b[2 q" : "\x1b[4 q";
      }
      cursor_.shape = wanted.shape;
    }
    if (!cursor_.visible) out += "\x1b[?25h";
  } else if (cursor_.visible) {
    out += "\x1b[?25l";
  }
  cursor_.visible = wanted.visible;

  if (synchronizedOutput_ && !out.empty()) out = "\x1b[?2026h" + out + "\x1b[?2026l";
  return out;
}
