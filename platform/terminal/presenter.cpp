#include "platform/terminal/presenter.h"

#include <algorithm>
#include <charconv>

#include "platform/core/cp437.h"
#include "platform/terminal/colour_depth.h"
#include "platform/terminal/glyph_fallback.h"
#include "platform/terminal/linux_console.h"

namespace {

constexpr int Columns = VideoMemory::Columns;

// PC colour numbers have blue in bit 0 and red in bit 2; ANSI numbers the other way round (the
// swap is its own inverse).
std::int8_t AnsiColour(int pc) {
  return static_cast<std::int8_t>(PcColourOfAnsi(pc));
}

void AppendNumber(std::string& out, int value) {
  std::array<char, 12> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  out.append(digits.data(), end);
}

void AppendParameter(std::string& out, int value) {
  if (!out.empty()) out += ';';
  AppendNumber(out, value);
}

// SGR parameters that set a style from the terminal's default rendition.
std::string FromDefault(const Presenter::CellStyle& style, ColourDepth depth) {
  std::string parameters = "0";
  if (style.bold) AppendParameter(parameters, 1);
  if (style.underline) AppendParameter(parameters, 4);
  if (style.blink) AppendParameter(parameters, 5);
  if (style.reverse) AppendParameter(parameters, 7);
  if (style.foreground >= 0) {
    parameters += ';';
    AppendColourParameters(parameters, depth, style.foreground, false);
  }
  if (style.background >= 0) {
    parameters += ';';
    AppendColourParameters(parameters, depth, style.background, true);
  }
  return parameters;
}

// SGR parameters that change only what differs between two styles.
std::string Changes(const Presenter::CellStyle& from, const Presenter::CellStyle& to,
                    ColourDepth depth) {
  std::string parameters;
  if (from.bold != to.bold) AppendParameter(parameters, to.bold ? 1 : 22);
  if (from.underline != to.underline) AppendParameter(parameters, to.underline ? 4 : 24);
  if (from.blink != to.blink) AppendParameter(parameters, to.blink ? 5 : 25);
  if (from.reverse != to.reverse) AppendParameter(parameters, to.reverse ? 7 : 27);
  if (from.foreground != to.foreground) {
    if (!parameters.empty()) parameters += ';';
    AppendColourParameters(parameters, depth, to.foreground, false);
  }
  if (from.background != to.background) {
    if (!parameters.empty()) parameters += ';';
    AppendColourParameters(parameters, depth, to.background, true);
  }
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
  // Black on black hides the text, but the intensity bit keeps it, as the shadow attribute (08h)
  // keeps the characters under a shadow on the PC.
  if (foreground == 0 && background == 0) {
    if ((attribute & 8) == 0) return ShownCell{};
    cell.style.blink = bit7 && !video.brightBackgrounds;
    return cell;
  }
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

std::string Presenter::CursorMove(int row, int column) const {
  // The shortest of the absolute and the relative moves the terminal's known position allows.
  std::string best = "\x1b[";
  if (row != 0 || column != 0) AppendNumber(best, row + 1);
  if (column != 0) {
    best += ';';
    AppendNumber(best, column + 1);
  }
  best += 'H';
  auto consider = [&](int count, char final) {
    std::string move = "\x1b[";
    if (count != 1) AppendNumber(move, count);
    move += final;
    if (move.size() < best.size()) best = std::move(move);
  };
  // Backspaces, a carriage return and CR LF are moves of one or two bytes: the output is not
  // translated (no OPOST), the screen never scrolls (the line feed is never made on the last
  // row), and CR LF lands in the first column whether or not the terminal's newline mode is on.
  auto considerBytes = [&](std::string move) {
    if (move.size() < best.size()) best = std::move(move);
  };
  if (terminalRow_ == row && terminalColumn_ >= 0) {
    consider(column + 1, 'G');
    if (column > terminalColumn_) consider(column - terminalColumn_, 'C');
    if (column < terminalColumn_) consider(terminalColumn_ - column, 'D');
    if (column < terminalColumn_) {
      considerBytes(std::string(static_cast<std::size_t>(terminalColumn_ - column), '\b'));
    }
    if (column == 0) considerBytes("\r");
  } else if (terminalRow_ >= 0 && terminalColumn_ >= 0 && row == terminalRow_ + 1 && column == 0) {
    considerBytes("\r\n");
  } else if (terminalColumn_ == column && terminalRow_ >= 0) {
    if (row > terminalRow_) consider(row - terminalRow_, 'B');
    if (row < terminalRow_) consider(terminalRow_ - row, 'A');
  }
  return best;
}

void Presenter::MoveTo(std::string& out, int row, int column) {
  if (terminalRow_ == row && terminalColumn_ == column) return;
  out += CursorMove(row, column);
  terminalRow_ = row;
  terminalColumn_ = column;
}
void Presenter::SetPen(std::string& out, const CellStyle& style) {
  if (penKnown_ && pen_ == style) return;
  std::string parameters = FromDefault(style, colourDepth_);
  if (penKnown_) {
    std::string changes = Changes(pen_, style, colourDepth_);
    if (changes.size() < parameters.size()) parameters = std::move(changes);
  }
  out += "\x1b[";
  out += parameters;
  out += 'm';
  pen_ = style;
  penKnown_ = true;
}

Presenter::ShownCell Presenter::WantedCell(const VideoMemory& video, const PointerView& pointer,
                                           int column, int row) const {
  const std::size_t offset = VideoMemory::CellOffset(column, row);
  std::uint8_t attribute = video.bytes[offset + 1];
  if (pointer.visible && pointer.column == column && pointer.row == row) attribute ^= 0x77;
  const AttributeLook& look = looks_[attribute];
  // Code 0 shows as the blank it is on the PC: as a blank it may be erased into place.
  const std::uint8_t code = video.bytes[offset];
  return {look.hidesText || code == 0 ? std::uint8_t{' '} : code, look.style};
}

void Presenter::LearnStyles(const VideoMemory& video) {
  // Every attribute's look in the page's mode, worked out once rather than for every cell.
  if (stylesKnown_ && video.mode == stylesMode_ && video.brightBackgrounds == stylesBright_) return;
  for (int attribute = 0; attribute < 256; ++attribute) {
    const ShownCell cell = Appearance('x', static_cast<std::uint8_t>(attribute), video);
    looks_[static_cast<std::size_t>(attribute)] = {cell.style, cell.code != 'x'};
  }
  stylesMode_ = video.mode;
  stylesBright_ = video.brightBackgrounds;
  stylesKnown_ = true;
}

bool Presenter::Erasable(const ShownCell& cell) const {
  // The terminal erases with the current colours and no other rendition (xterm, tmux, libvterm
  // and the Linux console all do), so only plain blanks can be erased into place; one that erases
  // in its default colours only gives blanks in those.
  if (cell.code != ' ') return false;
  if (!eraseInPenColours_) return cell.style == CellStyle{};
  return !cell.style.bold && !cell.style.underline && !cell.style.blink && !cell.style.reverse;
}

void Presenter::StartFullRepaint(std::string& out, int rows) {
  // The screen is cleared in the commonest blank of the frame, so that a page of one colour costs
  // the clear and its text rather than every cell.
  ShownCell clear;
  int best = 0;
  std::array<ShownCell, 8> seen{};
  std::array<int, 8> counts{};
  std::size_t kinds = 0;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < Columns; ++column) {
      const ShownCell& cell =
          wantedRows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
      if (!Erasable(cell)) continue;
      std::size_t k = 0;
      while (k < kinds && !(seen[k] == cell)) ++k;
      if (k == kinds) {
        if (kinds == seen.size()) continue;
        seen[kinds++] = cell;
      }
      if (++counts[k] > best) {
        best = counts[k];
        clear = cell;
      }
    }
  }
  penKnown_ = false;
  SetPen(out, clear.style);
  out += "\x1b[2J";
  shown_.fill(clear);
  shownRows_ = rows;
  terminalRow_ = terminalColumn_ = -1;
  cursor_ = CursorState{};  // shape not known; hidden by the frame
  fullRepaint_ = false;
}

bool Presenter::PageAsShown(const VideoMemory& video, const PointerView& pointer, int rows) const {
  // The commonest frame changes nothing: one comparison of the page spares one for each row.
  if (video.mode != lastMode_ || video.brightBackgrounds != lastBrightBackgrounds_) return false;
  const int lastPointerRow = lastPointer_.visible ? lastPointer_.row : -1;
  const int pointerRow = pointer.visible ? pointer.row : -1;
  if (lastPointerRow != pointerRow || lastPointer_.column != pointer.column) return false;
  const auto end = static_cast<std::ptrdiff_t>(VideoMemory::CellOffset(0, rows));
  return std::equal(video.bytes.begin(), video.bytes.begin() + end, lastBytes_.begin());
}

bool Presenter::RowAsShown(const VideoMemory& video, const PointerView& pointer, int row) const {
  if (video.mode != lastMode_ || video.brightBackgrounds != lastBrightBackgrounds_) return false;
  const int lastPointerRow = lastPointer_.visible ? lastPointer_.row : -1;
  const int pointerRow = pointer.visible ? pointer.row : -1;
  const bool samePointer = lastPointerRow == pointerRow && lastPointer_.column == pointer.column;
  if (!samePointer && (row == pointerRow || row == lastPointerRow)) return false;
  const std::size_t start = VideoMemory::CellOffset(0, row);
  const std::size_t end = VideoMemory::CellOffset(0, row + 1);
  return std::equal(video.bytes.begin() + static_cast<std::ptrdiff_t>(start),
                    video.bytes.begin() + static_cast<std::ptrdiff_t>(end),
                    lastBytes_.begin() + static_cast<std::ptrdiff_t>(start));
}

void Presenter::DrawChanges(std::string& out, const VideoMemory& video, const PointerView& pointer,
                            int rows, bool full) {
  int changed = 0;
  for (int row = 0; row < rows; ++row) {
    const auto at = static_cast<std::size_t>(row);
    changedRows_[at] = full || !RowAsShown(video, pointer, row);
    if (!changedRows_[at]) continue;
    ++changed;
    Row& wanted = wantedRows_[at];
    for (int column = 0; column < Columns; ++column) {
      wanted[static_cast<std::size_t>(column)] = WantedCell(video, pointer, column, row);
    }
  }
  if (full) StartFullRepaint(out, rows);
  // What the terminal shows of the rows, for a second way of drawing them.
  for (int row = 0; row < rows && changed >= 2; ++row) {
    const auto at = static_cast<std::size_t>(row);
    if (!changedRows_[at]) continue;
    const auto shown = shown_.begin() + static_cast<std::ptrdiff_t>(row * Columns);
    std::copy(shown, shown + Columns, shownBefore_[at].begin());
  }
  const TerminalState before = State();
  const std::size_t start = out.size();
  for (int row = 0; row < rows; ++row) {
    if (changedRows_[static_cast<std::size_t>(row)]) DrawRow(out, row);
  }
  // A small frame stays as it is: painting by colour pays only where rows repeat the same
  // changes of colour, and trying it would slow down the frames of a key.
  if (changed < 2 || out.size() - start <= SmallFrameBytes) return;
  const TerminalState afterRows = State();
  SetState(before);
  for (int row = 0; row < rows; ++row) {
    const auto at = static_cast<std::size_t>(row);
    if (!changedRows_[at]) continue;
    std::copy(shownBefore_[at].begin(), shownBefore_[at].end(),
              shown_.begin() + static_cast<std::ptrdiff_t>(row * Columns));
  }
  // The pen is left as the rows left it, so that the frames after this one cost what they did.
  scratch_.clear();
  if (DrawGrouped(scratch_, rows, afterRows.pen) && scratch_.size() < out.size() - start) {
    out.resize(start);
    out += scratch_;
    return;
  }
  // Either way ends with the terminal showing the wanted rows.
  SetState(afterRows);
  for (int row = 0; row < rows; ++row) {
    const auto at = static_cast<std::size_t>(row);
    if (!changedRows_[at]) continue;
    std::copy(wantedRows_[at].begin(), wantedRows_[at].end(),
              shown_.begin() + static_cast<std::ptrdiff_t>(row * Columns));
  }
}

std::size_t Presenter::PenChangeBytes(const CellStyle& to) const {
  if (penKnown_ && pen_ == to) return 0;
  std::size_t bytes = FromDefault(to, colourDepth_).size();
  if (penKnown_) bytes = std::min(bytes, Changes(pen_, to, colourDepth_).size());
  return bytes + 3;
}

bool Presenter::CollectStyleRuns(int rows, RunStyles& styles) {
  styleRuns_.clear();
  for (int row = 0; row < rows; ++row) {
    const auto at = static_cast<std::size_t>(row);
    if (!changedRows_[at]) continue;
    const Row& wanted = wantedRows_[at];
    const ShownCell* shown = &shown_[at * Columns];
    for (int first = 0; first < Columns;) {
      const CellStyle& style = wanted[static_cast<std::size_t>(first)].style;
      int end = first;
      bool changes = false;
      while (end < Columns && wanted[static_cast<std::size_t>(end)].style == style) {
        changes = changes || !(shown[end] == wanted[static_cast<std::size_t>(end)]);
        ++end;
      }
      if (changes) {
        const std::size_t k = styles.IndexOf(style);
        if (k == RunStyles::Most) return false;
        styleRuns_.push_back({static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(first),
                              static_cast<std::uint8_t>(end), static_cast<std::uint8_t>(k)});
      }
      first = end;
    }
  }
  return true;
}

std::size_t Presenter::RunStyles::IndexOf(const CellStyle& style) {
  std::size_t k = 0;
  while (k < kinds && !(styles[k] == style)) ++k;
  if (k == kinds && kinds < Most) styles[kinds++] = style;
  return k;
}

std::size_t Presenter::NextStyle(const RunStyles& styles,
                                 const std::array<bool, RunStyles::Most>& painted,
                                 const CellStyle& last) const {
  // The style whose rendition is the shortest change from the pen (the first seen of equals), the
  // last one wanted only when no other is left.
  const auto left = static_cast<std::size_t>(std::count(
      painted.begin(), painted.begin() + static_cast<std::ptrdiff_t>(styles.kinds), false));
  std::size_t next = styles.kinds;
  std::size_t cost = 0;
  for (std::size_t k = 0; k < styles.kinds; ++k) {
    if (painted[k] || (styles.styles[k] == last && left > 1)) continue;
    const std::size_t bytes = PenChangeBytes(styles.styles[k]);
    if (next == styles.kinds || bytes < cost) {
      next = k;
      cost = bytes;
    }
  }
  return next;
}

bool Presenter::DrawGrouped(std::string& out, int rows, const CellStyle& last) {
  RunStyles styles;
  if (!CollectStyleRuns(rows, styles)) return false;
  std::array<bool, RunStyles::Most> painted{};
  for (std::size_t done = 0; done < styles.kinds; ++done) {
    const std::size_t next = NextStyle(styles, painted, last);
    painted[next] = true;
    for (const StyleRun& run : styleRuns_) {
      if (run.style != next) continue;
      WriteChanges(out, wantedRows_[run.row], &shown_[std::size_t{run.row} * Columns], run.row,
                   run.first, run.end);
    }
  }
  return true;
}

void Presenter::DrawRow(std::string& out, int row) {
  const Row& wanted = wantedRows_[static_cast<std::size_t>(row)];
  ShownCell* shown = &shown_[static_cast<std::size_t>(row * Columns)];
  const int first = FirstChange(wanted, shown);
  if (first == Columns) return;
  const ShownCell* blank = SpanBlank(wanted, shown, first);
  if (blank == nullptr) {
    WriteChanges(out, wanted, shown, row);
    return;
  }
  // Written cell by cell, or erased in the commonest changed blank first so that only the other
  // cells need writing: the shorter is sent.
  const TerminalState before = State();
  Row shownBefore;
  std::copy(shown, shown + Columns, shownBefore.begin());
  std::string& direct = rowDirect_;
  direct.clear();
  WriteChanges(direct, wanted, shown, row);
  const TerminalState afterDirect = State();
  SetState(before);
  std::copy(shownBefore.begin(), shownBefore.end(), shown);
  std::string& erased = rowErased_;
  erased.clear();
  EraseSpan(erased, wanted, shown, row, first, *blank);
  WriteChanges(erased, wanted, shown, row);
  if (erased.size() < direct.size()) {
    out += erased;
  } else {
    out += direct;
    SetState(afterDirect);
  }
}

int Presenter::FirstChange(const Row& wanted, const ShownCell* shown) {
  int column = 0;
  while (column < Columns && shown[column] == wanted[static_cast<std::size_t>(column)]) ++column;
  return column;
}

const Presenter::ShownCell* Presenter::SpanBlank(const Row& wanted, const ShownCell* shown,
                                                 int first) const {
  // The erasable blank that most changed cells want; none when too few do for an erase to pay.
  constexpr int FewestBlanks = 6;
  std::array<const ShownCell*, 4> seen{};
  std::array<int, 4> counts{};
  std::size_t kinds = 0;
  const ShownCell* best = nullptr;
  int bestCount = FewestBlanks - 1;
  for (int column = first; column < Columns; ++column) {
    const ShownCell& cell = wanted[static_cast<std::size_t>(column)];
    if (shown[column] == cell || !Erasable(cell)) continue;
    std::size_t k = 0;
    while (k < kinds && !(*seen[k] == cell)) ++k;
    if (k == kinds) {
      if (kinds == seen.size()) continue;
      seen[kinds++] = &cell;
    }
    if (++counts[k] > bestCount) {
      bestCount = counts[k];
      best = seen[k];
    }
  }
  return best;
}

void Presenter::EraseSpan(std::string& out, const Row& wanted, ShownCell* shown, int row, int first,
                          const ShownCell& blank) {
  // From the first change to the last, or to the end of the row when the rest is that blank.
  int last = Columns - 1;
  while (shown[last] == wanted[static_cast<std::size_t>(last)]) --last;
  bool toEnd = true;
  for (int column = last + 1; column < Columns && toEnd; ++column) {
    toEnd = wanted[static_cast<std::size_t>(column)] == blank;
  }
  MoveTo(out, row, first);
  SetPen(out, blank.style);
  const int end = toEnd ? Columns : last + 1;
  if (toEnd) {
    out += "\x1b[K";
  } else {
    out += "\x1b[";
    AppendNumber(out, end - first);
    out += 'X';
  }
  std::fill(shown + first, shown + end, blank);
}

void Presenter::WriteChanges(std::string& out, const Row& wanted, ShownCell* shown, int row,
                             int first, int end) {
  int column = first;
  while (column < end) {
    const auto at = static_cast<std::size_t>(column);
    if (shown[at] == wanted[at]) {
      ++column;
      continue;
    }
    if (Erasable(wanted[at])) {
      const int run = EraseRun(wanted, shown, column);
      if (run > 0) {
        MoveTo(out, row, column);
        SetPen(out, wanted[at].style);
        if (column + run == Columns) {
          out += "\x1b[K";
        } else {
          out += "\x1b[";
          AppendNumber(out, run);
          out += 'X';
        }
        std::fill(shown + column, shown + column + run, wanted[at]);
        column += run;  // the erase leaves the terminal's cursor where it was
        continue;
      }
    }
    RewriteGap(out, wanted, row, column);
    MoveTo(out, row, column);
    SetPen(out, wanted[at].style);
    const std::size_t before = out.size();
    AppendGlyph(out, wanted[at].code);
    shown[at] = wanted[at];
    // An 8-bit glyph is one byte, after any switch of character set.
    const std::size_t glyphBytes = eightBit_ ? 1 : out.size() - before;
    ++column;
    if (repeats_) column += RepeatGlyph(out, wanted, shown, column - 1, end, glyphBytes);
    // With autowrap off the cursor stays on the last column; take no chances on its position.
    if (column < Columns) {
      terminalColumn_ = column;
    } else {
      terminalRow_ = terminalColumn_ = -1;
    }
  }
}

int Presenter::RepeatGlyph(std::string& out, const Row& wanted, ShownCell* shown, int column,
                           int end, std::size_t glyphBytes) {
  const ShownCell& cell = wanted[static_cast<std::size_t>(column)];
  int last = column;
  for (int next = column + 1; next < end && wanted[static_cast<std::size_t>(next)] == cell;
       ++next) {
    if (!(shown[next] == cell)) last = next;
  }
  const int count = last - column;
  if (count == 0) return 0;
  std::string repeat = "\x1b[";
  if (count != 1) AppendNumber(repeat, count);
  repeat += 'b';
  if (repeat.size() >= static_cast<std::size_t>(count) * glyphBytes) return 0;
  out += repeat;
  std::fill(shown + column + 1, shown + last + 1, cell);
  return count;
}

void Presenter::RewriteGap(std::string& out, const Row& wanted, int row, int column) {
  // The unchanged cells between the terminal's cursor and the next change are written again when
  // that is shorter than moving over them: their glyphs in the pen already set.
  if (terminalRow_ != row || terminalColumn_ < 0 || terminalColumn_ >= column || !penKnown_) return;
  const std::size_t move = CursorMove(row, column).size();
  if (static_cast<std::size_t>(column - terminalColumn_) >= move) return;
  std::string glyphs;
  const bool lineDrawing = lineDrawing_;
  for (int gap = terminalColumn_; gap < column; ++gap) {
    const ShownCell& cell = wanted[static_cast<std::size_t>(gap)];
    if (!(cell.style == pen_)) {
      lineDrawing_ = lineDrawing;
      return;
    }
    AppendGlyph(glyphs, cell.code);
  }
  if (glyphs.size() >= move) {
    lineDrawing_ = lineDrawing;
    return;
  }
  out += glyphs;
  terminalColumn_ = column;
}

int Presenter::EraseRun(const Row& wanted, const ShownCell* shown, int column) {
  // A run of one blank that an erase (EL to the end of the row, else ECH) writes in fewer bytes
  // than the blanks it changes would take, the move after it counted.
  const ShownCell& blank = wanted[static_cast<std::size_t>(column)];
  int end = column, changed = 0;
  while (end < Columns && wanted[static_cast<std::size_t>(end)] == blank) {
    if (!(shown[end] == blank)) ++changed;
    ++end;
  }
  const int run = end - column;
  const int cost = end == Columns ? 3 : 10;
  return changed > cost ? run : 0;
}

Presenter::TerminalState Presenter::State() const {
  return {pen_, penKnown_, terminalRow_, terminalColumn_, lineDrawing_};
}

void Presenter::SetState(const TerminalState& state) {
  pen_ = state.pen;
  penKnown_ = state.penKnown;
  terminalRow_ = state.row;
  terminalColumn_ = state.column;
  lineDrawing_ = state.lineDrawing;
}

void Presenter::PlaceCursor(std::string& out, const CursorState& wanted) {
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
      shapeSent_ = true;
    }
    if (!cursor_.visible) out += "\x1b[?25h";
  } else if (cursor_.visible) {
    out += "\x1b[?25l";
  }
  cursor_.visible = wanted.visible;
}

void Presenter::AppendGlyph(std::string& out, std::uint8_t code) {
  if (!eightBit_) {
    AppendUtf8(out, Cp437ToUnicode(code));
    return;
  }
  const FallbackGlyph glyph = FallbackFor(code);
  if (glyph.lineDrawing != lineDrawing_) {
    out += glyph.lineDrawing ? "\x1b(0" : "\x1b(B";
    lineDrawing_ = glyph.lineDrawing;
  }
  out += glyph.byte;
}

std::string Presenter::Render(const VideoMemory& video, const PointerView& pointer) {
  const int rows = std::min<int>(video.rows, VideoMemory::MaxRows);
  if (rows != shownRows_) fullRepaint_ = true;
  const bool full = fullRepaint_;
  LearnStyles(video);
  std::string cells;
  const bool unchanged = !full && PageAsShown(video, pointer, rows);
  if (!unchanged) {
    DrawChanges(cells, video, pointer, rows, full);
    // Only rows that differ are copied: the others are as last rendered already.
    for (int row = 0; row < rows; ++row) {
      if (!changedRows_[static_cast<std::size_t>(row)]) continue;
      const auto start = static_cast<std::ptrdiff_t>(VideoMemory::CellOffset(0, row));
      const auto end = static_cast<std::ptrdiff_t>(VideoMemory::CellOffset(0, row + 1));
      std::copy(video.bytes.begin() + start, video.bytes.begin() + end, lastBytes_.begin() + start);
    }
  }
  if (lineDrawing_) {
    cells += "\x1b(B";  // each frame ends in ASCII, whatever is written after it
    lineDrawing_ = false;
  }
  lastMode_ = video.mode;
  lastBrightBackgrounds_ = video.brightBackgrounds;
  lastPointer_ = pointer;

  // A small change goes out alone: it is one write, which the terminal takes whole, so the cursor
  // is not seen on its way across. A larger frame hides the cursor meanwhile and is wrapped in
  // synchronized output.
  std::string out;
  const bool small = !full && cells.size() <= SmallFrameBytes;
  if (!small && (cursor_.visible || full)) {
    out += "\x1b[?25l";
    cursor_.visible = false;
  }
  out += cells;
  PlaceCursor(out, WantedCursor(video, rows));
  if (synchronizedOutput_ && !small) out = "\x1b[?2026h" + out + "\x1b[?2026l";
  return out;
}
