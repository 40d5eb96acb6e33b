// Arbitrary bytes as the terminal's answers to the start-up probe: aborts when the answers keep
// or lose bytes they should not (every byte is an answer or other input, in order) or read a
// position report from nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/terminal/terminal_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Whether `part` is `whole` with some bytes left out.
bool IsSubsequence(std::string_view part, std::string_view whole) {
  std::size_t at = 0;
  for (char c : whole)
    if (at < part.size() && part[at] == c) ++at;
  return at == part.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ProbeAnswers answers = ParseProbeAnswers(bytes);
  Check(answers.complete == answers.answersPosition);
  Check(IsSubsequence(answers.otherInput, bytes));
  if (!answers.complete) {
    Check(answers.utf8);
  } else {
    Check(bytes.find('R') != std::string_view::npos && bytes.find(';') != std::string_view::npos);
  }
  // Bytes with no ESC are all other input.
  if (bytes.find('\x1b') == std::string_view::npos) {
    Check(!answers.complete && !answers.cursorShape && answers.otherInput == bytes);
  }
  if (answers.cursorShape) Check(*answers.cursorShape >= 0);
  return 0;
}
