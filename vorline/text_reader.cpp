#include "vorline/text_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/cp437.h"

namespace {

constexpr char CarriageReturn = '\r', LineFeed = '\n', EndOfText = 26;
constexpr char32_t ByteOrderMark = 0xFEFF;

std::uint8_t Byte(char c) {
  return static_cast<std::uint8_t>(c);
}

// The number of continuation bytes a UTF-8 lead byte announces and the smallest code point that
// length may carry (shorter forms are overlong); -1 for a byte that cannot lead.
int Continuations(std::uint8_t lead, char32_t& bits, char32_t& smallest) {
  if (lead >= 0xC2 && lead <= 0xDF) {
    bits = lead & 0x1Fu;
    smallest = 0x80;
    return 1;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    bits = lead & 0x0Fu;
    smallest = 0x800;
    return 2;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    bits = lead & 0x07u;
    smallest = 0x10000;
    return 3;
  }
  return -1;
}

bool IsContinuation(std::uint8_t b) {
  return (b & 0xC0u) == 0x80u;
}

// The code page 437 form of a character beyond ASCII. Codes that end or break a DOS text line
// (LF, CR, Ctrl+Z) and NUL are never produced from a glyph: a picked line goes into VOR_DIF.INF,
// which is read by those rules.
char Cp437Of(char32_t codePoint) {
  std::optional<std::uint8_t> code = UnicodeToCp437(codePoint);
  if (!code || *code == 0 || *code == 10 || *code == 13 || *code == 26) return '?';
  return static_cast<char>(*code);
}

}  // namespace

std::string_view TextKindScanner::WithinLineLimit(std::string_view block) {
  for (std::size_t i = 0; i < block.size(); ++i) {
    if (block[i] == CarriageReturn) {
      ++carriageReturns_;
    } else if (block[i] == LineFeed) {
      ++lineFeeds_;
    } else {
      continue;
    }
    // Lines end at carriage returns once there is one, else at line feeds.
    const std::size_t ends = carriageReturns_ > 0 ? carriageReturns_ : lineFeeds_;
    if (ends > lineLimit_) {
      ended_ = true;
      return block.substr(0, i + 1);
    }
  }
  return block;
}

bool TextKindScanner::Feed(std::string_view block) {
  if (ended_) return false;
  if (const void* end = std::memchr(block.data(), EndOfText, block.size())) {
    block = block.substr(0, static_cast<std::size_t>(static_cast<const char*>(end) - block.data()));
    ended_ = true;
  }
  if (lineLimit_ != 0) block = WithinLineLimit(block);
  bytes_ += block.size();
  if (!sawCarriageReturn_ && std::memchr(block.data(), CarriageReturn, block.size()) != nullptr) {
    sawCarriageReturn_ = true;
  }
  std::size_t i = 0;
  while (i < block.size()) {
    if (continuationsLeft_ == 0) {
      // ASCII goes by eight bytes at a time; only bytes beyond it need the UTF-8 rules.
      while (i + 8 <= block.size()) {
        std::uint64_t word;
        std::memcpy(&word, block.data() + i, sizeof word);
        if (word & 0x8080808080808080ull) break;
        i += 8;
      }
      if (i >= block.size()) break;
    }
    std::uint8_t b = Byte(block[i++]);
    if (continuationsLeft_ > 0) {
      if (IsContinuation(b)) {
        codePoint_ = (codePoint_ << 6) | (b & 0x3Fu);
        if (--continuationsLeft_ == 0 && (codePoint_ < smallest_ || codePoint_ > 0x10FFFF ||
                                          (codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF))) {
          utf8Valid_ = false;
        }
        continue;
      }
      utf8Valid_ = false;
      continuationsLeft_ = 0;
    }
    if (b < 0x80) continue;
    sawNonAscii_ = true;
    continuationsLeft_ = Continuations(b, codePoint_, smallest_);
    if (continuationsLeft_ < 0) {
      utf8Valid_ = false;
      continuationsLeft_ = 0;
    }
  }
  return !ended_;
}

TextKind TextKindScanner::Result() const {
  TextKind kind;
  kind.LineFeedEnds = !sawCarriageReturn_;
  kind.Utf8 = sawNonAscii_ && utf8Valid_ && continuationsLeft_ == 0;
  kind.Bytes = bytes_;
  return kind;
}

void TextLineSplitter::Keep(ShortText<255>& line, char c) {
  lineStarted_ = true;
  atStart_ = false;
  if (line.size() < ShortText<255>::Capacity) line += c;
}

void TextLineSplitter::KeepCodePoint(ShortText<255>& line, char32_t codePoint) {
  if (atStart_ && codePoint == ByteOrderMark) {
    atStart_ = false;
    lineStarted_ = false;  // the mark is no character of the first line
    return;
  }
  Keep(line, Cp437Of(codePoint));
}

bool TextLineSplitter::EndLine(ShortText<255>& line, const std::function<bool()>& take) {
  atStart_ = false;
  lineStarted_ = false;
  bool more = take();
  line = "";
  if (!more) stopped_ = true;
  return more;
}

bool TextLineSplitter::TakeContinuation(std::uint8_t b, ShortText<255>& line) {
  if (IsContinuation(b)) {
    codePoint_ = (codePoint_ << 6) | (b & 0x3Fu);
    if (--continuationsLeft_ == 0) KeepCodePoint(line, codePoint_);
    return true;
  }
  // Broken off: the file changed since it was looked at.
  continuationsLeft_ = 0;
  Keep(line, '?');
  return false;
}

std::size_t TextLineSplitter::OrdinaryRunEnd(std::string_view block, std::size_t end,
                                             char terminator) const {
  if (kind_.Utf8) {
    while (end < block.size() && block[end] != terminator && block[end] != EndOfText &&
           Byte(block[end]) < 0x80) {
      ++end;
    }
    return end;
  }
  const void* stop = std::memchr(block.data() + end, terminator, block.size() - end);
  const std::size_t next =
      stop ? static_cast<std::size_t>(static_cast<const char*>(stop) - block.data()) : block.size();
  const void* eot = std::memchr(block.data() + end, EndOfText, next - end);
  return eot ? static_cast<std::size_t>(static_cast<const char*>(eot) - block.data()) : next;
}

bool TextLineSplitter::Feed(std::string_view block, ShortText<255>& line,
                            const std::function<bool()>& take) {
  const char terminator = kind_.LineFeedEnds ? LineFeed : CarriageReturn;
  std::size_t i = 0;
  while (i < block.size() && !stopped_ && !ended_) {
    char c = block[i];
    std::uint8_t b = Byte(c);
    if (continuationsLeft_ > 0 && TakeContinuation(b, line)) {
      ++i;
      continue;
    }
    if (skipLineFeed_) {
      skipLineFeed_ = false;
      if (c == LineFeed) {
        ++i;
        continue;
      }
    }
    if (c == EndOfText) {
      ended_ = true;
      break;
    }
    if (c == terminator) {
      ++i;
      skipLineFeed_ = !kind_.LineFeedEnds;
      EndLine(line, take);
      continue;
    }
    if (kind_.Utf8 && b >= 0x80) {
      ++i;
      char32_t smallest = 0;
      continuationsLeft_ = Continuations(b, codePoint_, smallest);
      if (continuationsLeft_ < 0) {
        continuationsLeft_ = 0;
        Keep(line, '?');
      } else {
        lineStarted_ = true;
      }
      continue;
    }
    // A run of ordinary bytes up to the next one that needs a look of its own.
    const std::size_t end = OrdinaryRunEnd(block, i + 1, terminator);
    lineStarted_ = true;
    atStart_ = false;
    std::size_t room = ShortText<255>::Capacity - line.size();
    line += block.substr(i, std::min(room, end - i));
    i = end;
  }
  return !stopped_ && !ended_;
}

bool TextLineSplitter::Finish(ShortText<255>& line, const std::function<bool()>& take) {
  if (stopped_) return false;
  if (continuationsLeft_ > 0) {
    continuationsLeft_ = 0;
    Keep(line, '?');
  }
  if (!lineStarted_) return true;
  return EndLine(line, take);
}

int TextReader::ReadLines(Dos& dos, DosFile& file, std::string_view fileName, bool convertUtf8,
                          ShortText<255>& line, TextKind& kind, const std::function<bool()>& take,
                          std::size_t blockSize, const TextReadLimits& limits) {
  // Each read fills the block before it is looked at, so it need not be cleared.
  const std::span<char> block(block_.get(), std::clamp<std::size_t>(blockSize, 1, TextReadBlock));
  // First look: the text up to the lines wanted, for the rules that hold for all of it. A read
  // gives less than a block only at the end of the file, so a text within one block is split
  // from it at once.
  TextKindScanner scanner(limits.lines);
  int error = dos.Open(fileName, OpenMode::Read, file);
  if (error) return error;
  auto goOn = [&] { return !limits.goOn || limits.goOn(); };
  std::optional<std::size_t> wholeText;
  for (bool first = true;; first = false) {
    if (!first && !goOn()) error = TextReadStopped;
    std::size_t got = 0;
    if (!error) error = dos.Read(file, block.data(), block.size(), got);
    if (error) break;
    const bool more = got != 0 && scanner.Feed(std::string_view(block.data(), got));
    // What the first block holds of the text is in the buffer, to be split from it.
    if (first && (got < block.size() || !more)) wholeText = got;
    if (!more || wholeText) break;
  }
  dos.Close(file);
  if (error) return error;
  kind = scanner.Result();
  if (!convertUtf8) kind.Utf8 = false;

  // The lines wanted and one more, the one that tells that the text goes on.
  std::size_t taken = 0;
  const std::function<bool()> takeWanted = [&] {
    return take() && (limits.lines == 0 || ++taken <= limits.lines);
  };
  TextLineSplitter splitter(kind);
  line = "";
  if (wholeText) {
    splitter.Feed(std::string_view(block.data(), *wholeText), line, takeWanted);
    splitter.Finish(line, takeWanted);
    return DosError::None;
  }
  error = dos.Open(fileName, OpenMode::Read, file);
  if (error) return error;
  for (bool first = true;; first = false) {
    if (!first && !goOn()) {
      error = TextReadStopped;
      break;
    }
    std::size_t got = 0;
    error = dos.Read(file, block.data(), block.size(), got);
    if (error || got == 0) break;
    if (!splitter.Feed(std::string_view(block.data(), got), line, takeWanted)) break;
  }
  dos.Close(file);
  if (!error) splitter.Finish(line, takeWanted);
  return error;
}

int ReadLineFeedEnds(Dos& dos, DosFile& file, std::string_view fileName, bool& lineFeedEnds) {
  lineFeedEnds = false;
  int error = dos.Open(fileName, OpenMode::Read, file);
  if (error) return error;
  std::vector<char> block(TextReadBlock);
  TextKindScanner scanner;
  for (;;) {
    std::size_t got = 0;
    error = dos.Read(file, block.data(), block.size(), got);
    if (error || got == 0) break;
    const bool more = scanner.Feed(std::string_view(block.data(), got));
    if (!more || !scanner.Result().LineFeedEnds) break;
  }
  dos.Close(file);
  if (!error) lineFeedEnds = scanner.Result().LineFeedEnds;
  return error;
}

void SplitTextLines(std::string_view text, bool convertUtf8, ShortText<255>& line,
                    const std::function<bool()>& take) {
  TextKindScanner scanner;
  scanner.Feed(text);
  TextKind kind = scanner.Result();
  if (!convertUtf8) kind.Utf8 = false;
  TextLineSplitter splitter(kind);
  line = "";
  splitter.Feed(text, line, take);
  splitter.Finish(line, take);
}
