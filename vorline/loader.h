// The text file loader: a text file read line by line into memory for the text viewer, each line
// in a block of its length plus one byte, up to 10000 lines and never below a fixed reserve of
// free memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/short_text.h"
#include "platform/dos/dos.h"
#include "toolkit/picklist.h"
#include "vorline/text_reader.h"

struct Context;

inline constexpr std::size_t MaxTextLines = 10000;
// Free memory always left over for the rest of the program (saved screens, message boxes).
inline constexpr std::size_t TextMemoryReserve = 30000;

// The blocks of the stored lines, carved out of large pieces in order: normally one piece of the
// size the loader expects, so that a line costs exactly its length plus one byte. A block holds
// the line's length (0..255), then its characters, as a short text is laid out.
class TextLineStore {
 public:
  // The size of the next piece taken.
  void Expect(std::size_t bytes) { nextPiece_ = bytes; }
  std::uint8_t* Take(std::size_t bytes);
  void Clear();
  std::size_t Used() const { return used_; }  // bytes handed out
  std::size_t Held() const { return held_; }  // bytes of the pieces

 private:
  std::vector<std::unique_ptr<std::uint8_t[]>> pieces_;
  std::size_t pieceLeft_ = 0;
  std::uint8_t* next_ = nullptr;
  std::size_t nextPiece_ = 4096;
  std::size_t used_ = 0, held_ = 0;
};

// The loader's part of the text viewer's record, after its pick list.
struct LoadedText {
  bool MemoryFull = false;        // loading stopped early
  std::uint16_t LongestLine = 0;  // length of the longest line plus 1 (256 for 255 characters)
  ShortText<255> LineBuffer;      // the line just read
  std::uint16_t LineCount = 0;
  std::array<LineRef, MaxTextLines> LineRefs{};  // the characters of each stored block
  DosFile TextFile;
  SearchRec FoundFile;      // the entry the viewer found when it looked for the file
  TextLineStore LineStore;  // the blocks LineRefs refer to
  TextReader Reader;        // reads the file
};

// Reads the file (LineCount, MemoryFull and LongestLine start again from 0) and closes it, no
// further than its first MaxTextLines lines and one more. Once the load has taken escAfter
// hundredths of a second (a large file, a slow drive), Esc waiting before a further block ends
// it and is taken; a quicker load leaves the keys typed ahead alone. Gives 0, LoadStopped for
// Esc, or the DOS error of opening or reading it; the lines read before a read error or Esc stay.
inline constexpr int LoadStopped = -1;
inline constexpr std::uint32_t LoadMomentHundredths = 25;
int LoadTextFile(Context& cx, LoadedText& viewer, std::string_view fileName,
                 std::uint32_t escAfter = LoadMomentHundredths);
// Stores LineBuffer as the next line, or sets MemoryFull and tells the user once.
void StoreTextLine(Context& cx, LoadedText& viewer);
// Gives the stored lines' memory back.
void ReleaseTextLines(Context& cx, LoadedText& viewer);
