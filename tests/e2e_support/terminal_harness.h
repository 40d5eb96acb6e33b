// A program on a pseudo-terminal inside a terminal emulator (libvterm) in the test process: keys
// and mouse reports go in, the emulated screen, cursor and terminal modes come out. Every harness
// has its own process, pty and temporary directory (mapped as drive C:), and a minimal environment.
// Rows and columns are counted from 1, as the terminal counts them.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

// One cell of the emulated screen.
struct ScreenCell {
  char32_t glyph = U' ';  // an erased cell reads as a blank
  std::string utf8 = " ";
  // Indexed colours 0-15 as the terminal received them (SGR 30-37/90-97 arrive as 0-15), and a
  // direct colour or one of the 256 colours' fixed part that is one of the PC's sixteen shades as
  // the ANSI index of that colour (#AAAAAA as 7, #0000AA as 4); -1 is the terminal's default
  // colour, -2 any other colour.
  int fg = -1, bg = -1;
  // A direct colour as 0xRRGGBB; -1 for the others.
  int fgRgb = -1, bgRgb = -1;
  bool bold = false, underline = false, blink = false, reverse = false;
};

struct CursorState {
  int column = 1, row = 1;
  bool visible = true;
  int shape = 1;  // 1 block, 2 underline, 3 bar (libvterm's numbering)
  bool blinking = true;
};

// How the child ended.
struct ExitStatus {
  bool signaled = false;
  int code = 0;    // exit status when !signaled
  int signal = 0;  // terminating signal when signaled
};

enum class MouseButton : std::uint8_t { Left = 0, Middle = 1, Right = 2, None = 3 };

// Modifier bits as SGR mouse reports carry them.
namespace MouseModifier {
constexpr int Shift = 4, Alt = 8, Ctrl = 16;
}

class TerminalHarness {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int DefaultTimeoutMs = 10000;
  // Longer than any program's own Esc timeout, so that a quiet spell means the program is idle.
  static constexpr int DefaultSilenceMs = 200;

  explicit TerminalHarness(int columns = 80, int rows = 25);
  ~TerminalHarness();
  TerminalHarness(const TerminalHarness&) = delete;
  TerminalHarness& operator=(const TerminalHarness&) = delete;

  // The harness's own temporary directory, drive C: of the child.
  const std::string& Directory() const { return directory_; }

  // Starts the program (a path) on the pty. The environment holds TERM=xterm-256color, HOME and
  // the working directory (both the temporary directory unless given), PATH and
  // VOR_DRIVES="C=<directory>"; entries of env ("NAME=value") add to or replace these, and a bare
  // "NAME" removes one. False, with Error() telling why, when the pty or the fork fails; a program
  // that cannot be executed ends with status 127.
  bool Start(const std::string& program, const std::vector<std::string>& args = {},
             const std::vector<std::string>& env = {}, const std::string& cwd = {});
  pid_t Pid() const { return pid_; }
  // Puts the emulated terminal in a state of the user's own before the program starts, as though
  // these bytes had been written to it (a cursor shape, say); not part of Output().
  void Preset(std::string_view bytes);
  const std::string& Error() const { return error_; }

  // Input, written to the pty master as a terminal would send it.
  void SendKeys(std::string_view bytes);
  void SendMousePress(MouseButton button, int column, int row, int modifiers = 0);
  void SendMouseRelease(MouseButton button, int column, int row, int modifiers = 0);
  // Motion with a button held, or with MouseButton::None for plain motion.
  void SendMouseMove(int column, int row, MouseButton held = MouseButton::None, int modifiers = 0);
  void SendMouseWheel(bool up, int column, int row, int modifiers = 0);
  void SendClick(MouseButton button, int column, int row);

  // Changes the terminal size (the kernel tells the child with SIGWINCH).
  void Resize(int columns, int rows);
  void Kill(int signal);

  // Reads what the child has written, waiting up to timeoutMs for the first byte; false when
  // nothing arrived.
  bool Pump(int timeoutMs);
  // Reads output until predicate holds; false when it does not within timeoutMs, or when the child
  // has closed the terminal without it holding.
  bool WaitFor(const std::function<bool()>& predicate, int timeoutMs = DefaultTimeoutMs);
  bool WaitForText(std::string_view text, int timeoutMs = DefaultTimeoutMs);
  bool WaitForRowText(int row, std::string_view text, int timeoutMs = DefaultTimeoutMs);
  // Waits until the child has written nothing for quietMs; false when it keeps writing for all of
  // timeoutMs.
  bool WaitForSilence(int quietMs = DefaultSilenceMs, int timeoutMs = DefaultTimeoutMs);
  // Reads all output until the child has ended and returns how it ended; nothing on timeout.
  std::optional<ExitStatus> WaitExit(int timeoutMs = DefaultTimeoutMs);
  bool Running();

  // The emulated screen.
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  ScreenCell Cell(int column, int row) const;
  // The glyphs of a row in UTF-8, trailing blanks included.
  std::string RowText(int row) const;
  // Every row, one a line, trailing blanks cut: for failure messages.
  std::string ScreenText() const;
  bool ScreenContains(std::string_view text) const;
  // The cell where text (UTF-8) first starts on the screen, row by row; nothing when not shown.
  std::optional<std::pair<int, int>> FindText(std::string_view text) const;  // column, row
  CursorState Cursor() const;

  // Terminal modes as the child left them.
  bool AlternateScreen() const { return alternateScreen_; }
  int MouseMode() const { return mouseMode_; }  // 0 off, 1 click, 2 drag, 3 all motion
  // The last setting of a DEC private mode (CSI ? n h / l) in the output; nothing when never set.
  std::optional<bool> PrivateMode(int mode) const;
  // Normal screen, mouse reporting off (1000, 1002, 1003, 1006), cursor visible, autowrap not left
  // off. On false, why names every mode still wrong.
  bool TerminalRestored(std::string* why = nullptr) const;
  int Bells() const { return bells_; }

  // Everything the child has written, and when its last byte arrived.
  const std::string& Output() const { return output_; }
  std::size_t BytesReceived() const { return output_.size(); }
  Clock::time_point LastOutputTime() const { return lastOutput_; }
  bool OutputClosed() const { return closed_; }
  int MasterFd() const { return master_; }

 private:
  friend struct VtermCallbacks;  // libvterm's callbacks, in the implementation
  void Feed(const char* bytes, std::size_t length);
  void ScanModes(std::string_view bytes);
  void WriteToMaster(std::string_view bytes);
  void SendMouse(int code, int column, int row, bool release);
  bool Reap(bool wait);

  int columns_, rows_;
  std::string directory_;
  std::string error_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int master_ = -1;
  pid_t pid_ = -1;
  std::optional<ExitStatus> exit_;
  bool closed_ = false;
  std::string pendingUtf8_;  // an incomplete trailing UTF-8 sequence held back for the next read
  std::string replies_;      // the emulator's answers to queries, sent once a read is processed
  bool feeding_ = false;
  std::string output_;
  Clock::time_point lastOutput_ = Clock::now();

  bool alternateScreen_ = false;
  int mouseMode_ = 0;
  bool cursorVisible_ = true;
  int cursorShape_ = 1;
  bool cursorBlink_ = true;
  int bells_ = 0;

  // The DEC private mode scanner's state, kept across reads.
  enum class ScanState : std::uint8_t { Ground, Escape, CsiStart, PrivateParams, OtherCsi };
  ScanState scan_ = ScanState::Ground;
  std::string scanParams_;
  std::map<int, bool> privateModes_;
};

// The path of a program built into the build tree's bin directory.
std::string BuiltProgram(const std::string& name);
