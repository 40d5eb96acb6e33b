#include "vorline/loader.h"

#include <algorithm>
#include <cstring>

#include "platform/core/pc_keys.h"
#include "platform/pc/pc.h"
#include "toolkit/context.h"
#include "toolkit/events.h"
#include "toolkit/msgbox.h"
#include "toolkit/pc_calls.h"
#include "toolkit/system.h"
#include "vorline/text_reader.h"

namespace {

// The most the lines of one file can take: 10000 lines of 255 characters and their lengths.
constexpr std::size_t MostStored = MaxTextLines * (ShortText<255>::Capacity + 1);

void ReportMemoryFull(Context& cx, std::uint16_t lineCount) {
  ShowMessage(cx, "Memory full.", "Showing only " + IntToText(lineCount) + " lines", "");
}

}  // namespace

std::uint8_t* TextLineStore::Take(std::size_t bytes) {
  // The rest of the old piece is given up. Earlier blocks stay where they are, since growing the
  // vector moves only the pointers to the pieces.
  if (bytes > pieceLeft_) {
    std::size_t size = std::max(bytes, nextPiece_);
    pieces_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(size));
    next_ = pieces_.back().get();
    pieceLeft_ = size;
    held_ += size;
    nextPiece_ = 4096;
  }
  std::uint8_t* block = next_;
  next_ += bytes;
  pieceLeft_ -= bytes;
  used_ += bytes;
  return block;
}

void TextLineStore::Clear() {
  pieces_.clear();
  pieceLeft_ = 0;
  next_ = nullptr;
  nextPiece_ = 4096;
  used_ = held_ = 0;
}

void StoreTextLine(Context& cx, LoadedText& viewer) {
  if (viewer.LineCount >= MaxTextLines) viewer.MemoryFull = true;
  std::size_t needed = viewer.LineBuffer.size() + 1;
  // A line of 80 characters needs 81 bytes, so more than 30081 must be free. Both limits are
  // tested before anything is taken.
  if (cx.pc.memory.LargestFreeBlock() <= needed + TextMemoryReserve) viewer.MemoryFull = true;
  if (!viewer.MemoryFull) {
    std::uint8_t* block = viewer.LineStore.Take(needed);
    cx.pc.memory.Debit(needed);
    block[0] = static_cast<std::uint8_t>(viewer.LineBuffer.size());
    std::memcpy(block + 1, viewer.LineBuffer.view().data(), viewer.LineBuffer.size());
    viewer.LineRefs[viewer.LineCount++] =
        LineRef(reinterpret_cast<const char*>(block + 1), viewer.LineBuffer.size());
    return;
  }
  ReportMemoryFull(cx, viewer.LineCount);
}

int LoadTextFile(Context& cx, LoadedText& viewer, std::string_view fileName,
                 std::uint32_t escAfter) {
  ReleaseTextLines(cx, viewer);
  viewer.MemoryFull = false;
  viewer.LongestLine = 0;
  TextKind kind;
  bool first = true;
  TextReadLimits limits;
  limits.lines = MaxTextLines;
  // A large file or a slow drive takes block after block: Esc ends the load there.
  const std::uint32_t start = TimeHundredths(cx);
  limits.goOn = [&cx, start, escAfter] {
    const std::uint32_t now = TimeHundredths(cx);
    if (now >= start && now - start < escAfter) return true;  // (past midnight: look)
    IdleUntilInput(cx, 0);                                    // a look between blocks, not a wait
    const auto key = PcCall::PeekKey(cx.pc);
    if (!key || key->character != PcKeys::Escape.character) return true;
    PcCall::ReadKey(cx.pc);
    return false;
  };
  const auto take = [&] {
    // The lines of the text take at most its bytes and one more: each line's end, or the end of
    // the file after the last, makes room for its length.
    if (first) viewer.LineStore.Expect(std::min(kind.Bytes + 1, MostStored));
    first = false;
    std::size_t length = viewer.LineBuffer.size();
    if (length + 1 > viewer.LongestLine)
      viewer.LongestLine = static_cast<std::uint16_t>(length + 1);
    StoreTextLine(cx, viewer);
    return !viewer.MemoryFull;
  };
  const int result = viewer.Reader.ReadLines(cx.pc.dos, viewer.TextFile, fileName, true,
                                             viewer.LineBuffer, kind, take, TextReadBlock, limits);
  static_assert(LoadStopped == TextReadStopped);
  return result;
}

void ReleaseTextLines(Context& cx, LoadedText& viewer) {
  // Credit comes before Clear, which sets Used to 0.
  cx.pc.memory.Credit(viewer.LineStore.Used());
  viewer.LineStore.Clear();
  viewer.LineCount = 0;
}
