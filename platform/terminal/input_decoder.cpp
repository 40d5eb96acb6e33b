#include "platform/terminal/input_decoder.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string_view>

#include "platform/core/ascii_case.h"
#include "platform/core/cp437.h"
#include "platform/core/pc_keys.h"

namespace Modifier = PcKeys::Modifier;

namespace {

constexpr std::uint8_t Esc = 0x1B;

bool IsFinalByte(std::uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

// Finds the entry of a key table whose code is code.
template <class Entry, std::size_t Size>
const Entry* FindEntry(const std::array<Entry, Size>& table, int code) {
  const auto found = std::find_if(table.begin(), table.end(),
                                  [code](const Entry& entry) { return entry.code == code; });
  return found == table.end() ? nullptr : &*found;
}

// Keys of the numeric keypad in application mode (SS3 p..y and friends), as the PC gives them
// with NumLock on: the character and the keypad key's scan code.
struct KeypadEntry {
  std::uint8_t code;  // the final byte
  KeyStroke key;
};
constexpr std::array<KeypadEntry, 18> KeypadKeys = {{
    {'p', {'0', 82, 0}},
    {'q', {'1', 79, 0}},
    {'r', {'2', 80, 0}},
    {'s', {'3', 81, 0}},
    {'t', {'4', 75, 0}},
    {'u', {'5', 76, 0}},
    {'v', {'6', 77, 0}},
    {'w', {'7', 71, 0}},
    {'x', {'8', 72, 0}},
    {'y', {'9', 73, 0}},
    {'M', {13, 28, 0}},
    {'j', {'*', 55, 0}},
    {'k', {'+', 78, 0}},
    {'l', {',', 51, 0}},
    {'m', {'-', 74, 0}},
    {'n', {'.', 83, 0}},
    {'o', {'/', 53, 0}},
    {'X', {'=', 13, 0}},
}};

std::optional<KeyStroke> KeypadKey(std::uint8_t final) {
  if (const KeypadEntry* entry = FindEntry(KeypadKeys, final)) return entry->key;
  return std::nullopt;
}

// The cursor and function keys that CSI and SS3 share: A-D arrows, H/F Home/End, P-S F1-F4.
struct CursorEntry {
  std::uint8_t code;  // the final byte
  PcKeys::ExtendedForms forms;
};
constexpr std::array<CursorEntry, 10> CursorAndFunctionKeys = {{
    {'A', PcKeys::Up},
    {'B', PcKeys::Down},
    {'C', PcKeys::Right},
    {'D', PcKeys::Left},
    {'H', PcKeys::Home},
    {'F', PcKeys::End},
    {'P', PcKeys::FunctionKey(1)},
    {'Q', PcKeys::FunctionKey(2)},
    {'R', PcKeys::FunctionKey(3)},
    {'S', PcKeys::FunctionKey(4)},
}};

std::optional<PcKeys::ExtendedForms> CursorOrFunctionKey(std::uint8_t final) {
  if (const CursorEntry* entry = FindEntry(CursorAndFunctionKeys, final)) return entry->forms;
  return std::nullopt;
}

// rxvt's lower-case arrow finals: a Up, b Down, c Right, d Left.
std::optional<PcKeys::ExtendedForms> RxvtArrow(std::uint8_t final) {
  if (final < 'a' || final > 'd') return std::nullopt;
  return CursorOrFunctionKey(static_cast<std::uint8_t>(final - 'a' + 'A'));
}

// Keys of the CSI n~ form (also rxvt's n$, n^, n@): the number and the modifiers it implies.
struct TildeKey {
  PcKeys::ExtendedForms forms;
  unsigned modifiers;
};
struct TildeEntry {
  int code;  // the number
  TildeKey key;
};
// F13-F20 (25, 26, 28, 29, 31-34) are what rxvt and the Linux console send for Shift+F3 ..
// Shift+F10. Bracketed paste markers (200, 201) and anything else are no key.
constexpr std::array<TildeEntry, 28> TildeKeys = {{
    {1, {PcKeys::Home, 0}},
    {2, {PcKeys::Insert, 0}},
    {3, {PcKeys::Delete, 0}},
    {4, {PcKeys::End, 0}},
    {5, {PcKeys::PageUp, 0}},
    {6, {PcKeys::PageDown, 0}},
    {7, {PcKeys::Home, 0}},
    {8, {PcKeys::End, 0}},
    {11, {PcKeys::FunctionKey(1), 0}},
    {12, {PcKeys::FunctionKey(2), 0}},
    {13, {PcKeys::FunctionKey(3), 0}},
    {14, {PcKeys::FunctionKey(4), 0}},
    {15, {PcKeys::FunctionKey(5), 0}},
    {17, {PcKeys::FunctionKey(6), 0}},
    {18, {PcKeys::FunctionKey(7), 0}},
    {19, {PcKeys::FunctionKey(8), 0}},
    {20, {PcKeys::FunctionKey(9), 0}},
    {21, {PcKeys::FunctionKey(10), 0}},
    {23, {PcKeys::FunctionKey(11), 0}},
    {24, {PcKeys::FunctionKey(12), 0}},
    {25, {PcKeys::FunctionKey(3), Modifier::Shift}},
    {26, {PcKeys::FunctionKey(4), Modifier::Shift}},
    {28, {PcKeys::FunctionKey(5), Modifier::Shift}},
    {29, {PcKeys::FunctionKey(6), Modifier::Shift}},
    {31, {PcKeys::FunctionKey(7), Modifier::Shift}},
    {32, {PcKeys::FunctionKey(8), Modifier::Shift}},
    {33, {PcKeys::FunctionKey(9), Modifier::Shift}},
    {34, {PcKeys::FunctionKey(10), Modifier::Shift}},
}};

// The character at `at` of a paste (advanced past it): UTF-8, or Latin-1 from a terminal that is
// not UTF-8; U+FFFD for a byte that starts no character.
char32_t NextPastedCharacter(std::string_view bytes, std::size_t& at, bool eightBit) {
  const auto lead = static_cast<std::uint8_t>(bytes[at++]);
  if (lead < 0x80 || eightBit) return lead;
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (lead < 0xC2 || lead > 0xF4 || at + length - 1 > bytes.size()) return 0xFFFD;
  char32_t value = lead & (0x7Fu >> length);
  for (std::size_t i = 0; i + 1 < length; ++i) {
    const auto next = static_cast<std::uint8_t>(bytes[at + i]);
    if ((next & 0xC0) != 0x80) return 0xFFFD;
    value = (value << 6) | (next & 0x3Fu);
  }
  at += length - 1;
  return value;
}

// Appends a pasted character to the text in code page 437: a line end (CR, LF or CR LF) or a tab
// is one blank, other control codes are dropped, and a character the code page lacks shows as ?.
void AppendPasted(std::string& text, char32_t value, bool& afterCr) {
  const bool lineFeedOfCrLf = value == '\n' && afterCr;
  afterCr = value == '\r';
  if (value == '\r' || value == '\t' || (value == '\n' && !lineFeedOfCrLf)) {
    text += ' ';
  } else if (value >= 0x20 && value < 0x7F) {
    text += static_cast<char>(value);
  } else if (value >= 0xA0) {
    const auto code = UnicodeToCp437(value);
    text += static_cast<char>(code && *code >= 0x80 ? *code : '?');
  }
}

std::optional<TildeKey> KeyForTildeNumber(int number) {
  if (const TildeEntry* entry = FindEntry(TildeKeys, number)) return entry->key;
  return std::nullopt;
}

}  // namespace

void InputDecoder::Parameters::AddDigit(int digit) {
  if (inSubparameter) return;
  if (count == 0) count = 1;
  if (count > Capacity) {
    overlong = true;
    return;
  }
  int& value = values[static_cast<std::size_t>(count - 1)];
  value = std::min(value * 10 + digit, MaxValue);
}

void InputDecoder::Parameters::NextParameter() {
  inSubparameter = false;
  if (count == 0) count = 1;
  if (count > Capacity) return;
  if (++count > Capacity) overlong = true;
}

InputDecoder::InputDecoder(int escDelayMs) : escDelayMs_(std::clamp(escDelayMs, 0, 10000)) {}

void InputDecoder::Feed(const char* bytes, std::size_t count, std::uint64_t nowMs) {
  // A pending Esc whose time ran out before these bytes arrived was a key of its own.
  Tick(nowMs);
  if (count == 0) return;
  for (std::size_t i = 0; i < count; ++i) Step(static_cast<std::uint8_t>(bytes[i]));
  if (state_ != State::Ground) {
    const int timeoutMs = state_ == State::Escape  ? escDelayMs_
                          : state_ == State::Paste ? PasteTimeoutMs
                                                   : SequenceTimeoutMs;
    deadline_ = nowMs + static_cast<std::uint64_t>(timeoutMs);
  }
}

void InputDecoder::Tick(std::uint64_t nowMs) {
  if (state_ != State::Ground && nowMs >= deadline_) Settle();
}

int InputDecoder::MsUntilTimeout(std::uint64_t nowMs) const {
  if (state_ == State::Ground) return -1;
  if (nowMs >= deadline_) return 0;
  return static_cast<int>(std::min<std::uint64_t>(deadline_ - nowMs, INT_MAX));
}

void InputDecoder::Take(std::vector<ConsoleInput>& out) {
  out.insert(out.end(), decoded_.begin(), decoded_.end());
  decoded_.clear();
}

void InputDecoder::ExpectCursorReport() {
  // Several queries may be outstanding; the bound keeps a terminal that never answers from
  // turning every later Ctrl+F3 into a report forever.
  cursorReportsExpected_ = std::min(cursorReportsExpected_ + 1, 4);
}

std::optional<std::pair<int, int>> InputDecoder::TakeCursorReport() {
  return std::exchange(cursorReport_, std::nullopt);
}

void InputDecoder::SetScreenSize(int columns, int rows) {
  maxColumn_ = std::max(columns, 1) - 1;
  maxRow_ = std::max(rows, 1) - 1;
}

void InputDecoder::Step(std::uint8_t byte) {
  switch (state_) {
    case State::Ground:
      StepGround(byte);
      break;
    case State::Escape:
      StepEscape(byte);
      break;
    case State::Csi:
      StepCsi(byte);
      break;
    case State::CsiLinuxFunction:
      StepCsiLinuxFunction(byte);
      break;
    case State::Ss3:
      StepSs3(byte);
      break;
    case State::X10Mouse:
      StepX10Mouse(byte);
      break;
    case State::Utf8:
      StepUtf8(byte);
      break;
    case State::ShapeReport:
      StepShapeReport(byte);
      break;
    case State::Paste:
      StepPaste(byte);
      break;
  }
}

void InputDecoder::StepGround(std::uint8_t byte) {
  if (byte == Esc) {
    state_ = State::Escape;
  } else if (byte >= 0x80) {
    StartUtf8(byte);
  } else {
    EmitKey(*PcKeys::ForAscii(byte));
  }
}

// After ESC. altPrefix_ here means that another ESC came first (ESC ESC [A is Alt+Up).
void InputDecoder::StepEscape(std::uint8_t byte) {
  if (byte == '[' || byte == 'O') {
    state_ = byte == '[' ? State::Csi : State::Ss3;
    return;
  }
  if (byte == 'P' && shapeReportsExpected_ > 0 && !altPrefix_) {
    state_ = State::ShapeReport;
    shapeReportLength_ = 0;
    shapeReportEsc_ = false;
    return;
  }
  if (byte == Esc) {
    if (altPrefix_) EmitKey(PcKeys::AltEscape);
    altPrefix_ = !altPrefix_;
    return;
  }
  if (altPrefix_) {
    // ESC ESC x: Alt+Esc, then x on its own.
    EmitKey(PcKeys::AltEscape);
    Reset();
    StepGround(byte);
    return;
  }
  if (byte >= 0x80) {
    altPrefix_ = true;
    StartUtf8(byte);
    return;
  }
  if (byte == '\t') {
    // Alt+Tab, a key of its own: the Linux console sends Shift+Tab so too, and says which it was
    // by the shift state it reports.
    EmitKey((heldModifiers_ & Modifier::Shift) != 0 ? PcKeys::BackTab : PcKeys::AltTab);
  } else {
    EmitKey(PcKeys::WithAlt(*PcKeys::ForAscii(byte)));
  }
  Reset();
}

void InputDecoder::StepCsi(std::uint8_t byte) {
  const bool first = sequenceLength_++ == 0;
  // rxvt ends Shift forms with '$'; replies to queries use it as an intermediate, but those carry
  // a private marker.
  const bool rxvtShiftFinal = byte == '$' && prefix_ == 0 && intermediate_ == 0;
  if (first && byte == '[') {
    state_ = State::CsiLinuxFunction;
  } else if (first && byte == 'M') {
    state_ = State::X10Mouse;
  } else if (byte >= '0' && byte <= '9') {
    if (intermediate_ != 0) malformed_ = true;
    parameters_.AddDigit(byte - '0');
  } else if (byte == ';') {
    if (intermediate_ != 0) malformed_ = true;
    parameters_.NextParameter();
  } else if (byte == ':') {
    parameters_.inSubparameter = true;
  } else if (byte >= 0x3C && byte <= 0x3F) {
    if (first) {
      prefix_ = byte;
    } else {
      malformed_ = true;
    }
  } else if (byte >= 0x20 && byte <= 0x2F && !rxvtShiftFinal) {
    if (intermediate_ != 0) malformed_ = true;
    intermediate_ = byte;
  } else if (IsFinalByte(byte) || rxvtShiftFinal) {
    DispatchCsi(byte);
    Reset();
    if (std::exchange(pasteOpened_, false)) {
      state_ = State::Paste;
      pasteBytes_.clear();
      pasteEndMatched_ = 0;
    }
  } else {
    // A control byte or a non-ASCII byte breaks the sequence: drop it and take the byte afresh.
    // (That byte was no part of it: ESC [ alone still counts as Alt+[.)
    --sequenceLength_;
    Settle();
    Step(byte);
  }
}

void InputDecoder::StepCsiLinuxFunction(std::uint8_t byte) {
  if (byte >= 'A' && byte <= 'E') {
    EmitKey(PcKeys::Extended(PcKeys::FunctionKey(byte - 'A' + 1), Modifiers(0)));
    Reset();
  } else if (IsFinalByte(byte)) {
    Reset();
  } else {
    Reset();
    Step(byte);
  }
}

void InputDecoder::StepSs3(std::uint8_t byte) {
  ++sequenceLength_;
  if (byte >= '0' && byte <= '9') {
    parameters_.AddDigit(byte - '0');
  } else if (byte == ';') {
    parameters_.NextParameter();
  } else if (byte >= 0x20 && byte <= 0x3F) {
    malformed_ = true;
  } else if (IsFinalByte(byte)) {
    DispatchSs3(byte);
    Reset();
  } else {
    --sequenceLength_;
    Settle();
    Step(byte);
  }
}

void InputDecoder::StepX10Mouse(std::uint8_t byte) {
  x10Bytes_[x10Count_++] = byte;
  if (x10Count_ < x10Bytes_.size()) return;
  DispatchX10Mouse();
  Reset();
}

// After ESC P while a shape report is expected: "0$" or "1$" makes it the report, read up to its
// ESC \ (or BEL); anything else was Alt+Shift+P and what came after it.
void InputDecoder::StepShapeReport(std::uint8_t byte) {
  constexpr std::size_t Longest = 64;
  const std::size_t at = shapeReportLength_++;
  if (at == 0 && (byte == '0' || byte == '1')) {
    shapeReportDigit_ = byte;
    return;
  }
  if (at == 0 || (at == 1 && byte != '$')) {
    --shapeReportLength_;
    EmitShapeReportStart();
    Reset();
    Step(byte);
    return;
  }
  const bool ends = byte == 0x07 || (shapeReportEsc_ && byte == '\\');
  shapeReportEsc_ = byte == Esc;
  if (ends || shapeReportLength_ > Longest) {
    --shapeReportsExpected_;
    Reset();
  }
}

// Inside a paste: everything up to CSI 201~ is its text.
void InputDecoder::StepPaste(std::uint8_t byte) {
  static constexpr std::string_view End = "\x1b[201~";
  // Bytes past what any paste keeps are not stored; the end is still looked for.
  constexpr std::size_t MaxBytes = MaxPasteCharacters * 4;
  if (static_cast<char>(byte) == End[pasteEndMatched_]) {
    if (++pasteEndMatched_ < End.size()) return;
    EmitPaste();
    Reset();
    return;
  }
  if (pasteBytes_.size() < MaxBytes) pasteBytes_.append(End.substr(0, pasteEndMatched_));
  pasteEndMatched_ = 0;
  if (byte == Esc) {
    pasteEndMatched_ = 1;
  } else if (pasteBytes_.size() < MaxBytes) {
    pasteBytes_ += static_cast<char>(byte);
  }
}

void InputDecoder::EmitPaste() {
  ConsoleInput input;
  input.kind = ConsoleInput::Kind::Paste;
  const std::string_view bytes = pasteBytes_;
  bool afterCr = false;
  for (std::size_t at = 0; at < bytes.size() && input.text.size() < MaxPasteCharacters;) {
    AppendPasted(input.text, NextPastedCharacter(bytes, at, eightBit_), afterCr);
  }
  pasteBytes_.clear();
  if (!input.text.empty()) decoded_.push_back(std::move(input));
}

void InputDecoder::EmitShapeReportStart() {
  if (shapeReportLength_ >= 2) return;  // a report cut short: dropped
  EmitKey(PcKeys::WithAlt(*PcKeys::ForAscii('P')));
  if (shapeReportLength_ == 1) EmitKey(*PcKeys::ForAscii(shapeReportDigit_));
}

void InputDecoder::StartUtf8(std::uint8_t lead) {
  if (eightBit_) {
    // A terminal that is not UTF-8 sends Latin-1: one byte a character (0x80-0x9F are controls).
    if (lead >= 0xA0) EmitCharacter(lead);
    Reset();
    return;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    utf8Remaining_ = 1;
    utf8Value_ = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    utf8Remaining_ = 2;
    utf8Value_ = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    utf8Remaining_ = 3;
    utf8Value_ = lead & 0x07u;
  } else {
    Reset();  // not a lead byte: dropped
    return;
  }
  utf8Lead_ = lead;
  utf8First_ = true;
  state_ = State::Utf8;
}

void InputDecoder::StepUtf8(std::uint8_t byte) {
  // The first continuation byte also rules out overlong forms, surrogates and values past U+10FFFF.
  std::uint8_t low = 0x80, high = 0xBF;
  if (utf8First_) {
    if (utf8Lead_ == 0xE0) low = 0xA0;
    if (utf8Lead_ == 0xED) high = 0x9F;
    if (utf8Lead_ == 0xF0) low = 0x90;
    if (utf8Lead_ == 0xF4) high = 0x8F;
  }
  if (byte < low || byte > high) {
    Reset();  // the broken character is dropped
    Step(byte);
    return;
  }
  utf8First_ = false;
  utf8Value_ = (utf8Value_ << 6) | (byte & 0x3Fu);
  if (--utf8Remaining_ > 0) return;
  EmitCharacter(utf8Value_);
  Reset();
}

void InputDecoder::EmitCharacter(char32_t value) {
  // Only the upper half of the code page is typed: the glyphs of the control codes (☺ … ←, ⌂)
  // would otherwise read as Enter, Esc, Backspace or Tab.
  const auto code = UnicodeToCp437(value);
  if (code && *code >= 0x80) {
    const KeyStroke key{*code, 0, 0};
    EmitKey(altPrefix_ ? PcKeys::WithAlt(key) : key);
  }
}

void InputDecoder::Settle() {
  switch (state_) {
    case State::Escape:
      EmitKey(altPrefix_ ? PcKeys::AltEscape : PcKeys::Escape);
      break;
    // ESC [ and ESC O with nothing after them were Alt+[ and Alt+Shift+O.
    case State::Csi:
    case State::Ss3:
      if (sequenceLength_ == 0) {
        EmitKey(PcKeys::WithAlt(*PcKeys::ForAscii(state_ == State::Csi ? '[' : 'O')));
      }
      break;
    case State::ShapeReport:
      EmitShapeReportStart();
      break;
    case State::Paste:
      // The closing marker never came: the paste is what arrived, a part of the marker included.
      if (pasteBytes_.size() < MaxPasteCharacters * 4) {
        pasteBytes_.append(std::string_view("\x1b[201~").substr(0, pasteEndMatched_));
      }
      EmitPaste();
      break;
    default:
      break;  // a stalled partial sequence or character is dropped
  }
  Reset();
}

void InputDecoder::Reset() {
  state_ = State::Ground;
  altPrefix_ = false;
  sequenceLength_ = 0;
  prefix_ = 0;
  intermediate_ = 0;
  malformed_ = false;
  parameters_.Clear();
  x10Count_ = 0;
  utf8Remaining_ = 0;
  utf8Value_ = 0;
}

void InputDecoder::DispatchCsi(std::uint8_t final) {
  if (malformed_ || parameters_.overlong) return;
  const Parameters& p = parameters_;
  if (prefix_ == '<') {
    EmitPrefixAsEsc();
    if ((final == 'M' || final == 'm') && intermediate_ == 0) DispatchSgrMouse(final == 'm');
    return;
  }
  if (final == 'R' && cursorReportsExpected_ > 0 && intermediate_ == 0 &&
      (prefix_ == 0 || prefix_ == '?') && p.count >= 2 && p.count <= 3) {
    EmitPrefixAsEsc();
    cursorReport_ = std::make_pair(std::max(p.At(0), 1), std::max(p.At(1), 1));
    --cursorReportsExpected_;
    return;
  }
  // Replies to queries and anything with a marker or intermediate byte are not keys.
  if (prefix_ != 0 || intermediate_ != 0) {
    EmitPrefixAsEsc();
    return;
  }

  if (const auto forms = CursorOrFunctionKey(final)) {
    // CSI A or CSI 1;m A; other first parameters are not keys (an unasked-for cursor report).
    if (p.At(0) <= 1 && p.count <= 2) EmitKey(PcKeys::Extended(*forms, Modifiers(p.At(1))));
    return;
  }
  if (const auto forms = RxvtArrow(final)) {
    if (p.count == 0) EmitKey(PcKeys::Extended(*forms, Modifiers(0) | Modifier::Shift));
    return;
  }
  switch (final) {
    case 'Z': {
      KeyStroke key = PcKeys::BackTab;
      key.shift |= PcKeys::ShiftFlagsFor(Modifiers(p.At(1)));
      EmitKey(key);
      break;
    }
    case '~':
      if (p.At(0) == 200 || p.At(0) == 201) {
        EmitPrefixAsEsc();  // bracketed paste markers: the text follows the first
        pasteOpened_ = p.At(0) == 200;
      } else if (p.At(0) == 27 && p.count == 3) {
        DispatchCodeWithModifiers(p.At(2), Modifiers(p.At(1)));
      } else if (p.count <= 2) {
        DispatchTilde(Modifiers(p.At(1)));
      }
      break;
    case '$':
      if (p.count == 1) DispatchTilde(Modifiers(0) | Modifier::Shift);
      break;
    case '^':
      if (p.count == 1) DispatchTilde(Modifiers(0) | Modifier::Ctrl);
      break;
    case '@':
      if (p.count == 1) DispatchTilde(Modifiers(0) | Modifier::Ctrl | Modifier::Shift);
      break;
    case 'I':  // focus in and out
    case 'O':
      EmitPrefixAsEsc();
      break;
    case 'u':
      if (p.count >= 1 && p.count <= 2) DispatchCodeWithModifiers(p.At(0), Modifiers(p.At(1)));
      break;
    default:
      break;  // unknown: swallowed
  }
}

void InputDecoder::DispatchTilde(unsigned modifiers) {
  if (const auto key = KeyForTildeNumber(parameters_.At(0))) {
    EmitKey(PcKeys::Extended(key->forms, modifiers | key->modifiers));
  }
}

void InputDecoder::DispatchSs3(std::uint8_t final) {
  if (malformed_ || parameters_.overlong) return;
  // SS3 m P: the modifier, when a terminal sends one, is the last parameter.
  const int count = parameters_.count;
  const unsigned modifiers = Modifiers(count > 0 ? parameters_.At(count - 1) : 0);
  if (const auto forms = CursorOrFunctionKey(final)) {
    EmitKey(PcKeys::Extended(*forms, modifiers));
  } else if (const auto arrow = RxvtArrow(final)) {
    EmitKey(PcKeys::Extended(*arrow, modifiers | Modifier::Ctrl));
  } else if (const auto key = KeypadKey(final)) {
    EmitKey(altPrefix_ ? PcKeys::WithAlt(*key) : *key);
  }
}

// modifyOtherKeys (CSI 27;m;code~) and the kitty form (CSI code;m u): a character code with its
// modifiers.
void InputDecoder::DispatchCodeWithModifiers(int code, unsigned modifiers) {
  KeyStroke key;
  if (code == '\t') {
    if (modifiers & Modifier::Alt) {
      key = {0, 165, 0};
    } else if (modifiers & Modifier::Ctrl) {
      key = {0, 148, 0};
    } else {
      key = (modifiers & Modifier::Shift) ? PcKeys::BackTab : *PcKeys::ForAscii('\t');
    }
    key.shift |= PcKeys::ShiftFlagsFor(modifiers);
    EmitKey(key);
    return;
  }
  if (code == Esc) {
    key = PcKeys::Escape;
  } else if (code == '\r' || code == '\b' || code == 0x7F) {
    key = *PcKeys::ForAscii(static_cast<std::uint8_t>(code));
  } else if (code >= 0x20 && code < 0x7F) {
    auto c = static_cast<std::uint8_t>(code);
    if (modifiers & Modifier::Shift)
      c = static_cast<std::uint8_t>(AsciiCase::Upper(static_cast<char>(c)));
    key = *PcKeys::ForAscii(c);
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if ((modifiers & Modifier::Ctrl) && letter) key.character = c & 0x1F;
  } else if (code >= 0xA0) {
    const auto cp = UnicodeToCp437(static_cast<char32_t>(code));
    if (!cp || *cp < 0x80) return;
    key = {*cp, 0, 0};
  } else {
    return;
  }
  key.shift |= PcKeys::ShiftFlagsFor(modifiers & (Modifier::Shift | Modifier::Ctrl));
  EmitKey((modifiers & Modifier::Alt) ? PcKeys::WithAlt(key) : key);
}

void InputDecoder::DispatchSgrMouse(bool release) {
  if (parameters_.count != 3) return;
  MouseEvent(parameters_.At(0), parameters_.At(1), parameters_.At(2), release);
}

void InputDecoder::DispatchX10Mouse() {
  EmitPrefixAsEsc();
  if (x10Bytes_[0] < 32) return;
  const int code = x10Bytes_[0] - 32;
  // X10 cannot say which button went up: code 3 without motion releases them all.
  const bool release = (code & 3) == 3 && (code & 32) == 0;
  MouseEvent(code, x10Bytes_[1] - 32, x10Bytes_[2] - 32, release);
}

void InputDecoder::MouseEvent(int code, int x, int y, bool release) {
  if (code & 128) return;  // extra buttons: the PC mouse has none
  if (code & 64) {
    // The wheel, as keys: up and down (a horizontal wheel, 66 and 67, is no use here). It comes
    // without modifiers, so that Alt or Ctrl with it is not taken for a hot key.
    if ((code & 3) < 2 && !release) {
      ConsoleInput input;
      input.kind = ConsoleInput::Kind::Key;
      input.key = (code & 1) == 0 ? PcKeys::WheelUp : PcKeys::WheelDown;
      decoded_.push_back(input);
    }
    return;
  }
  static constexpr std::array<std::uint8_t, 4> ButtonBits = {1, 4, 2, 0};  // left, middle, right
  const std::uint8_t bit = ButtonBits[static_cast<std::size_t>(code & 3)];
  // A button pressed beyond the PC's screen is no press on its edge cell: it and its release are
  // left out, and the report only moves the pointer, which stays on the screen.
  const bool outside = x < 1 || y < 1 || x - 1 > maxColumn_ || y - 1 > maxRow_;
  if (release) {
    const std::uint8_t released = bit != 0 ? bit : static_cast<std::uint8_t>(7);
    buttonsHeld_ = static_cast<std::uint8_t>(buttonsHeld_ & ~released);
    pressedOutside_ = static_cast<std::uint8_t>(pressedOutside_ & ~released);
  } else if (code & 32) {
    // Motion names a held button, or none at all (which also heals a lost release).
    if (bit == 0) {
      buttonsHeld_ = pressedOutside_ = 0;
    } else if ((pressedOutside_ & bit) == 0) {
      buttonsHeld_ |= bit;
    }
  } else if (outside) {
    pressedOutside_ |= bit;
  } else {
    buttonsHeld_ |= bit;
    pressedOutside_ = static_cast<std::uint8_t>(pressedOutside_ & ~bit);
  }
  unsigned modifiers = 0;
  if (code & 4) modifiers |= Modifier::Shift;
  if (code & 8) modifiers |= Modifier::Alt;
  if (code & 16) modifiers |= Modifier::Ctrl;

  ConsoleInput input;
  input.kind = ConsoleInput::Kind::Mouse;
  input.mouse.column = std::clamp(x - 1, 0, maxColumn_);
  input.mouse.row = std::clamp(y - 1, 0, maxRow_);
  input.mouse.buttons = buttonsHeld_;
  input.mouse.shift = PcKeys::ShiftFlagsFor(modifiers);
  decoded_.push_back(input);
}

void InputDecoder::EmitKey(KeyStroke key) {
  key.shift |= PcKeys::ShiftFlagsFor(heldModifiers_);
  ConsoleInput input;
  input.kind = ConsoleInput::Kind::Key;
  input.key = key;
  decoded_.push_back(input);
}

void InputDecoder::EmitPrefixAsEsc() {
  if (!altPrefix_) return;
  EmitKey(PcKeys::Escape);
  altPrefix_ = false;
}

unsigned InputDecoder::Modifiers(int parameter) const {
  unsigned modifiers = parameter > 1 ? static_cast<unsigned>(parameter - 1) & 7u : 0u;
  modifiers |= heldModifiers_;
  if (altPrefix_) modifiers |= Modifier::Alt;
  return modifiers;
}
