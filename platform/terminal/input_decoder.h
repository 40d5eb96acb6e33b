// Turns the bytes a terminal sends into PC keys and mouse reports. Fed bytes and the time they
// arrived; keeps no clock and does no I/O of its own.
//
// Forms understood: xterm and its kin (CSI and SS3 keys with modifier parameters, CSI n~), tmux and
// screen (CSI 1~/4~, 7~/8~), rxvt (CSI a-d, SS3 a-d, the $ ^ @ finals), the Linux console (CSI
// [A-E), xterm's modifyOtherKeys (CSI 27;m;c~) and the kitty key form (CSI c;m u), SGR and X10
// mouse reports (the wheel as the keys PcKeys::WheelUp and WheelDown), bracketed pastes (one
// ConsoleInput of kind Paste each), UTF-8 text. ESC before a key is Alt; ESC TAB is Alt+Tab, or
// Shift+Tab where the Linux console, which sends both so, says Shift is held. Unknown sequences
// are swallowed whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/console.h"

class InputDecoder {
 public:
  explicit InputDecoder(int escDelayMs = 30);
  // Feeds bytes that arrived at time nowMs (monotonic milliseconds).
  void Feed(const char* bytes, std::size_t count, std::uint64_t nowMs);
  // Settles a pending lone Esc or a stalled partial sequence whose timeout has passed.
  void Tick(std::uint64_t nowMs);
  // Milliseconds until a pending timeout expires at nowMs; -1 when nothing is pending.
  int MsUntilTimeout(std::uint64_t nowMs) const;
  // Moves the decoded input out (appends to `out`).
  void Take(std::vector<ConsoleInput>& out);
  // The caller sent CSI 6n: the next CSI r;c R is a cursor report (given by TakeCursorReport), not
  // Ctrl+F3 or the like.
  void ExpectCursorReport();
  std::optional<std::pair<int, int>> TakeCursorReport();  // row, column (1-based)
  // The caller asked for status reports (DECRQSS: the cursor shape, the rendition) and has not
  // had the answers: the next `count` ESC P 1 $ r ... ESC \ (or ESC P 0 $ r ESC \) are those
  // late answers, swallowed whole, not Alt+Shift+P and text.
  void ExpectShapeReport(int count = 1) { shapeReportsExpected_ = count; }
  // Modifier keys (PcKeys::Modifier bits) that the terminal reports apart from its byte sequences,
  // held with the keys fed from now on: the Linux console sends no modifier forms, but its shift
  // state can be read.
  void SetHeldModifiers(unsigned modifiers) { heldModifiers_ = modifiers; }
  // Reads bytes 0xA0-0xFF as Latin-1 characters, one byte each, for a terminal that is not UTF-8.
  void SetEightBitInput(bool on) { eightBit_ = on; }
  // Mouse positions are clamped to this many cells (default 80 x 50); a press beyond them is
  // reported as motion to the edge, not as a press there.
  void SetScreenSize(int columns, int rows);

  // How long a started CSI or SS3 sequence (or a UTF-8 character) waits for its next byte.
  static constexpr int SequenceTimeoutMs = 100;
  // How long a paste waits for more of it before what came counts as all of it (a terminal that
  // never sends the closing marker must not swallow every key after it).
  static constexpr int PasteTimeoutMs = 1000;
  // The longest paste kept, in characters; the rest is dropped (no field holds as much).
  static constexpr std::size_t MaxPasteCharacters = 1024;

 private:
  enum class State : std::uint8_t {
    Ground,
    Escape,
    Csi,
    CsiLinuxFunction,
    Ss3,
    X10Mouse,
    Utf8,
    ShapeReport,
    Paste
  };

  // Parameters of a CSI or SS3 sequence; values saturate, extra parameters mark it overlong.
  struct Parameters {
    static constexpr int Capacity = 8;
    static constexpr int MaxValue = 99999;
    std::array<int, Capacity> values{};  // 0 for an empty parameter
    int count = 0;                       // parameters seen (an empty sequence has none)
    bool inSubparameter = false;         // after ':' until the next ';'
    bool overlong = false;
    void Clear() { *this = Parameters{}; }
    void AddDigit(int digit);
    void NextParameter();
    int At(int index) const { return index < count ? values[static_cast<std::size_t>(index)] : 0; }
  };

  void Step(std::uint8_t byte);
  void StepGround(std::uint8_t byte);
  void StepEscape(std::uint8_t byte);
  void StepCsi(std::uint8_t byte);
  void StepCsiLinuxFunction(std::uint8_t byte);
  void StepSs3(std::uint8_t byte);
  void StepX10Mouse(std::uint8_t byte);
  void StepUtf8(std::uint8_t byte);
  void StepShapeReport(std::uint8_t byte);
  void StepPaste(std::uint8_t byte);
  // The paste read so far as one ConsoleInput (nothing when it holds no character).
  void EmitPaste();
  // What ESC P and the bytes after it that matched a shape report were, when they were none.
  void EmitShapeReportStart();
  void StartUtf8(std::uint8_t lead);
  void EmitCharacter(char32_t value);
  void Settle();
  void Enter(State state, int timeoutMs);
  void Reset();

  void DispatchCsi(std::uint8_t final);
  void DispatchTilde(unsigned modifiers);
  void DispatchSs3(std::uint8_t final);
  void DispatchSgrMouse(bool release);
  void DispatchX10Mouse();
  void DispatchCodeWithModifiers(int code, unsigned modifiers);
  void MouseEvent(int code, int x, int y, bool release);

  void EmitKey(KeyStroke key);
  // Terminals report Alt with the mouse in the report itself, and replies and paste markers have
  // no Alt form: an ESC before one of them was the Esc key, pressed just before.
  void EmitPrefixAsEsc();
  // Modifier bits from an xterm modifier parameter, with Alt added for an ESC prefix.
  unsigned Modifiers(int parameter) const;

  int escDelayMs_;
  unsigned heldModifiers_ = 0;
  bool eightBit_ = false;
  int maxColumn_ = 79, maxRow_ = 49;
  std::vector<ConsoleInput> decoded_;

  State state_ = State::Ground;
  std::uint64_t deadline_ = 0;
  std::uint64_t nowMs_ = 0;
  bool altPrefix_ = false;          // an ESC came before the key being decoded
  std::size_t sequenceLength_ = 0;  // bytes after ESC [ or ESC O
  std::uint8_t prefix_ = 0;         // private marker of a CSI sequence (< = > ?)
  std::uint8_t intermediate_ = 0;   // intermediate byte of a CSI sequence
  bool malformed_ = false;
  Parameters parameters_;
  std::array<std::uint8_t, 3> x10Bytes_{};
  std::size_t x10Count_ = 0;
  char32_t utf8Value_ = 0;
  int utf8Remaining_ = 0;
  std::uint8_t utf8Lead_ = 0;
  bool utf8First_ = false;  // the next byte is the first continuation byte

  std::uint8_t buttonsHeld_ = 0;
  std::uint8_t pressedOutside_ = 0;  // buttons pressed beyond the screen, not yet released
  int cursorReportsExpected_ = 0;
  int shapeReportsExpected_ = 0;
  std::size_t shapeReportLength_ = 0;  // bytes after ESC P of a shape report being read
  std::uint8_t shapeReportDigit_ = 0;
  bool shapeReportEsc_ = false;  // an ESC inside it: a backslash next ends it
  std::optional<std::pair<int, int>> cursorReport_;
  bool pasteOpened_ = false;         // CSI 200~ was just read
  std::string pasteBytes_;           // the paste's bytes as sent
  std::size_t pasteEndMatched_ = 0;  // bytes of CSI 201~ matched so far
};
