// Text files read line by line with DOS's rules, and with two rules for files written on Linux:
// a file without any carriage return ends its lines at each line feed, and a file in UTF-8 can
// be shown in code page 437.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/core/short_text.h"
#include "platform/dos/dos.h"

// What one look over the text (up to Ctrl+Z or the end of the file) decides for the whole file.
struct TextKind {
  bool LineFeedEnds = false;  // no carriage return at all: a line ends at each line feed
  bool Utf8 = false;          // valid UTF-8 holding at least one character beyond ASCII
  std::size_t Bytes = 0;      // bytes before Ctrl+Z or the end
};

// Follows a text's bytes through TextKind's questions; fed block by block.
class TextKindScanner {
 public:
  // Only the text up to the end of line lineLimit + 1 is looked at (0: all of it): what a reader
  // that takes no more lines never reads does not decide how it is read.
  explicit TextKindScanner(std::size_t lineLimit = 0) : lineLimit_(lineLimit) {}
  // False once Ctrl+Z or the line limit has been reached: the rest of the file is not looked at.
  bool Feed(std::string_view block);
  TextKind Result() const;

 private:
  // The block cut after the line end that passes the limit, if it holds that line end.
  std::string_view WithinLineLimit(std::string_view block);

  std::size_t lineLimit_;
  std::size_t carriageReturns_ = 0, lineFeeds_ = 0;
  bool ended_ = false;
  bool sawCarriageReturn_ = false;
  bool sawNonAscii_ = false;
  bool utf8Valid_ = true;
  int continuationsLeft_ = 0;  // of the UTF-8 sequence being checked
  char32_t codePoint_ = 0;
  char32_t smallest_ = 0;  // the smallest code point the sequence's length may carry
  std::size_t bytes_ = 0;
};

// Splits a text's bytes into lines by the rules that TextKind chose, cutting each line to 255
// characters and skipping the rest up to its end; converts UTF-8 to code page 437 when the kind
// says so (a character the code page lacks becomes "?", a leading byte-order mark is dropped, and
// the 255 characters are counted after conversion). Tabs, NULs and every other byte stay.
class TextLineSplitter {
 public:
  explicit TextLineSplitter(TextKind kind) : kind_(kind) {}
  // Calls take with each finished line in `line`; take returns false to stop. Returns false when
  // the text has ended (Ctrl+Z) or take stopped.
  bool Feed(std::string_view block, ShortText<255>& line, const std::function<bool()>& take);
  // The last line, when it has no line end and take has not stopped. Returns what take returned,
  // or true when there was no such line.
  bool Finish(ShortText<255>& line, const std::function<bool()>& take);

 private:
  void Keep(ShortText<255>& line, char c);
  void KeepCodePoint(ShortText<255>& line, char32_t codePoint);
  bool EndLine(ShortText<255>& line, const std::function<bool()>& take);
  // A byte while a UTF-8 sequence is open: true when it continued the sequence; otherwise the
  // broken sequence is kept as '?' and the byte still has to be read for itself.
  bool TakeContinuation(std::uint8_t b, ShortText<255>& line);
  // Where a run of bytes that need no look of their own, from `end` on, stops.
  std::size_t OrdinaryRunEnd(std::string_view block, std::size_t end, char terminator) const;

  TextKind kind_;
  bool stopped_ = false;       // take asked for no more lines
  bool ended_ = false;         // Ctrl+Z: the text ends here
  bool lineStarted_ = false;   // a character of the current line has been read
  bool skipLineFeed_ = false;  // the last byte was a carriage return
  bool atStart_ = true;        // nothing read yet: a byte-order mark may come
  int continuationsLeft_ = 0;  // of the UTF-8 sequence being decoded
  char32_t codePoint_ = 0;
};

// The bytes a text is read in at a time.
inline constexpr std::size_t TextReadBlock = 64 * 1024;

// How much of a text a reader wants: at most `lines` lines (0: all of them) and one more to tell
// that there were more; goOn, when given, is asked before each further block and ends the read
// when it answers false.
struct TextReadLimits {
  std::size_t lines = 0;
  std::function<bool()> goOn;
};
// What TextReader::ReadLines gives when goOn ended the read.
inline constexpr int TextReadStopped = -1;

// Reads text files through a block of its own, kept from one text to the next: lists and info
// files are read again and again, and need not take a block each time.
class TextReader {
 public:
  TextReader() : block_(std::make_unique_for_overwrite<char[]>(TextReadBlock)) {}

  // Reads a text file through file: a first look decides its kind (given back before the first
  // line) from the text up to the lines wanted, then the lines go to take one by one through
  // `line`, until take returns false or the lines wanted and one more have been taken. Gives 0,
  // TextReadStopped or the DOS error of opening or reading; the file is closed again in every
  // case. A text within one block is split from the block the first look read; a longer one is
  // read again. Reading in smaller blocks (from 1 byte) gives the same lines: tests use it to cut
  // texts. take must not read another text through this reader.
  int ReadLines(Dos& dos, DosFile& file, std::string_view fileName, bool convertUtf8,
                ShortText<255>& line, TextKind& kind, const std::function<bool()>& take,
                std::size_t blockSize = TextReadBlock, const TextReadLimits& limits = {});

 private:
  std::unique_ptr<char[]> block_;
};

// Whether a text file has no carriage return before its end (Ctrl+Z or the physical end), so that
// its lines end at each line feed: TextKind's LineFeedEnds, read only as far as the first
// carriage return. Gives 0 or the DOS error of opening or reading; the file is closed again.
int ReadLineFeedEnds(Dos& dos, DosFile& file, std::string_view fileName, bool& lineFeedEnds);
// The same for text already in memory.
void SplitTextLines(std::string_view text, bool convertUtf8, ShortText<255>& line,
                    const std::function<bool()>& take);
