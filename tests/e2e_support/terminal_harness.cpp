/*
 * Runs a program on a pseudo-terminal with libvterm as its terminal, so that tests can type,
 * click, resize and read the screen. Start forks the child. After that output is read only while a
 * test calls in: the waits, Running and a write that finds no room go through Pump, which hands
 * bytes to Feed. Feed logs them, follows the private modes, updates the emulator and sends the
 * emulator's replies back to the child. No thread is involved, so the screen queries show what the
 * last Pump left. Columns and rows count from 1 here and from 0 in libvterm.
 */
#include "e2e_support/terminal_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/core/cp437.h"

namespace {

// Clamped at 0, which callers take as expired. A negative value must not get through to poll,
// where it would mean waiting without end.
int RemainingMs(TerminalHarness::Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                    TerminalHarness::Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

TerminalHarness::Clock::time_point DeadlineAfter(int ms) {
  return TerminalHarness::Clock::now() + std::chrono::milliseconds(ms);
}

// Length of the incomplete UTF-8 sequence at the end of bytes (0 when the end is complete).
std::size_t IncompleteUtf8Tail(std::string_view bytes) {
  // Walks back to the last lead byte and compares the length it announces with the bytes present.
  // For a tail of E2 82 the walk stops at E2 with back = 2; E2 needs 3, so 2 bytes are incomplete.
  std::size_t back = 0;
  while (back < bytes.size() && back < 4) {
    auto byte = static_cast<unsigned char>(bytes[bytes.size() - 1 - back]);
    ++back;
    if ((byte & 0xC0) == 0x80) continue;  // continuation byte: look further back
    std::size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return needed > back ? back : 0;
  }
  // Empty input, or four continuation bytes in a row: no lead byte was found to wait for, so
  // nothing is held back.
  return 0;
}

// The PC's sixteen shades in ANSI order (red and blue bits swapped): ANSI 1 is the PC's red.
constexpr std::uint32_t PcShadesInAnsiOrder[16] = {
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
    0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
};

// Packs the colour as 0xRRGGBB. It reads the rgb member of a union, so the colour must be an RGB
// one or converted first.
std::uint32_t Rgb(const VTermColor& colour) {
  return static_cast<std::uint32_t>(colour.rgb.red) << 16 |
         static_cast<std::uint32_t>(colour.rgb.green) << 8 | colour.rgb.blue;
}

// Gives 0 to 15 for one of the sixteen shades, -1 for the terminal's default colour and -2 for a
// colour that matches none of them.
int ColourIndex(VTermScreen* screen, const VTermColor& colour, bool background) {
  if (background ? VTERM_COLOR_IS_DEFAULT_BG(&colour) : VTERM_COLOR_IS_DEFAULT_FG(&colour)) {
    return -1;
  }
  if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16) return colour.indexed.idx;
  // The rest of the 256 colours are fixed: black and white, say, are in them as they are.
  VTermColor converted = colour;
  // An index from 16 up is compared by its shade: index 196 becomes FF0000, which is not in the
  // table, so the result is -2.
  if (VTERM_COLOR_IS_INDEXED(&colour)) vterm_screen_convert_color_to_rgb(screen, &converted);
  const std::uint32_t rgb = Rgb(converted);
  for (int ansi = 0; ansi < 16; ++ansi) {
    if (PcShadesInAnsiOrder[ansi] == rgb) return ansi;
  }
  return -2;
}

// Without a '=' find gives npos and the whole entry is the name; Start relies on this for entries
// that only remove a variable.
std::string_view EnvName(std::string_view entry) {
  return entry.substr(0, entry.find('='));
}

}  // namespace

// libvterm's C callbacks. The user pointer is the harness that the constructor registered, and
// they run inside vterm_input_write or the reset.
struct VtermCallbacks {
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto& h = *static_cast<TerminalHarness*>(user);
    switch (prop) {
      case VTERM_PROP_ALTSCREEN:
        h.alternateScreen_ = value->boolean;
        break;
      case VTERM_PROP_MOUSE:
        h.mouseMode_ = value->number;
        break;
      case VTERM_PROP_CURSORVISIBLE:
        h.cursorVisible_ = value->boolean;
        break;
      case VTERM_PROP_CURSORSHAPE:
        h.cursorShape_ = value->number;
        break;
      case VTERM_PROP_CURSORBLINK:
        h.cursorBlink_ = value->boolean;
        break;
      default:
        break;
    }
    return 1;  // accepted: libvterm refuses the mode otherwise
  }
  static int Bell(void* user) {
    ++static_cast<TerminalHarness*>(user)->bells_;
    return 1;
  }
  // Only collects the bytes. Writing to the child from here could read more output and enter the
  // emulator again while it is still parsing; Feed sends them afterwards.
  static void Reply(const char* bytes, std::size_t length, void* user) {
    static_cast<TerminalHarness*>(user)->replies_.append(bytes, length);
  }
};

TerminalHarness::TerminalHarness(int columns, int rows) : columns_(columns), rows_(rows) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vor-e2e-XXXXXX").string();
  // mkdtemp fills in the X's in place. On failure directory_ stays empty, which Start reports and
  // the destructor checks before removing anything.
  if (mkdtemp(pattern.data()) != nullptr) directory_ = pattern;

  vt_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &VtermCallbacks::Reply, this);
  screen_ = vterm_obtain_screen(vt_);
  // Static because libvterm keeps the pointer and does not copy the table; the harness itself
  // travels separately as the user pointer.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = &VtermCallbacks::SetTermProp;
    c.bell = &VtermCallbacks::Bell;
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // Without this libvterm has no second buffer and refuses the switch to the alternate screen.
  vterm_screen_enable_altscreen(screen_, 1);
  // libvterm wants a reset before first use. It comes after the callbacks are set, so that the
  // cursor properties it announces reach the harness.
  vterm_screen_reset(screen_, 1);
}

TerminalHarness::~TerminalHarness() {
  // A child that has not been reaped is killed and waited for, so no test leaves a process or
  // zombie behind. SIGKILL cannot be caught, so the blocking wait comes to an end.
  if (pid_ > 0 && !exit_) {
    ::kill(pid_, SIGKILL);
    Reap(true);
  }
  if (master_ >= 0) ::close(master_);
  vterm_free(vt_);
  if (!directory_.empty()) {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
}

// True means only that the fork worked. A working directory that cannot be entered shows later as
// exit status 126, a program that cannot be executed as 127.
bool TerminalHarness::Start(const std::string& program, const std::vector<std::string>& args,
                            const std::vector<std::string>& env, const std::string& cwd) {
  // pid_ keeps its value after the child has ended, so one harness runs one program in its life.
  if (pid_ > 0) {
    error_ = "already started";
    return false;
  }
  if (directory_.empty()) {
    error_ = "no temporary directory";
    return false;
  }
  std::vector<std::string> environment = {
      "TERM=xterm-256color",
      "HOME=" + directory_,
      "PATH=/usr/local/bin:/usr/bin:/bin",
      "VOR_DRIVES=C=" + directory_,
  };
  for (const std::string& entry : env) {
    // An entry replaces the default or earlier entry of its name: "TERM=dumb" drops
    // TERM=xterm-256color and is added. A bare "HOME" only drops the variable.
    std::string_view name = EnvName(entry);
    std::erase_if(environment, [&](const std::string& e) { return EnvName(e) == name; });
    if (entry.find('=') != std::string::npos) environment.push_back(entry);
  }
  // Everything the child needs is built before the fork.
  std::vector<char*> argv, envp;
  // execve takes pointers to non-const characters, hence the copies. argv and envp point into
  // these strings, so the vectors must not change once the pointers are taken.
  std::string programCopy = program;
  std::vector<std::string> argsCopy = args;
  argv.push_back(programCopy.data());
  for (std::string& a : argsCopy) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string workingDirectory = cwd.empty() ? directory_ : cwd;

  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns_);
  size.ws_row = static_cast<unsigned short>(rows_);
  int master = -1;
  // The child gets the slave side as its controlling terminal and as stdin, stdout and stderr,
  // with the window size already set when it first asks.
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    error_ = std::string("forkpty: ") + std::strerror(errno);
    return false;
  }
  if (pid == 0) {
    // The child starts with default signal handling and nothing blocked, whatever the test runner
    // had set.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD}) {
      signal(s, SIG_DFL);
    }
    // _exit skips the exit handlers and stdio buffers the child inherited from the test runner,
    // which would otherwise run or be flushed a second time.
    if (chdir(workingDirectory.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  pid_ = pid;
  master_ = master;
  // Pump reads until EAGAIN and WriteToMaster polls for room; with a blocking descriptor both
  // could hang.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  // Keeps programs started later by another harness from inheriting this master side and holding
  // the terminal open.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  lastOutput_ = Clock::now();
  return true;
}

// Handles partial writes and gives up without a report when the child has gone or DefaultTimeoutMs
// has passed.
void TerminalHarness::WriteToMaster(std::string_view bytes) {
  if (master_ < 0) return;
  auto deadline = DeadlineAfter(DefaultTimeoutMs);
  while (!bytes.empty()) {
    ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return;  // the child has gone
    if (RemainingMs(deadline) == 0) return;
    // The child may be blocked writing its output: read it while waiting for room.
    pollfd p{master_, static_cast<short>(POLLOUT | (feeding_ ? 0 : POLLIN)), 0};
    // While feeding_ is set the emulator is in the middle of a parse, so nothing may be pumped
    // into it. The 50 ms limit brings the loop back to check the deadline.
    if (::poll(&p, 1, 50) > 0 && (p.revents & POLLIN) && !feeding_) Pump(0);
  }
}

void TerminalHarness::SendKeys(std::string_view bytes) {
  WriteToMaster(bytes);
}

// Writes an SGR mouse report, whose last letter is M for a press and m for a release. Wheel up at
// column 5, row 3 without modifiers is ESC [<64;5;3M.
void TerminalHarness::SendMouse(int code, int column, int row, bool release) {
  std::string report = "\x1b[<" + std::to_string(code) + ";" + std::to_string(column) + ";" +
                       std::to_string(row) + (release ? "m" : "M");
  WriteToMaster(report);
}

void TerminalHarness::SendMousePress(MouseButton button, int column, int row, int modifiers) {
  SendMouse(static_cast<int>(button) | modifiers, column, row, false);
}

void TerminalHarness::SendMouseRelease(MouseButton button, int column, int row, int modifiers) {
  SendMouse(static_cast<int>(button) | modifiers, column, row, true);
}

// The bit 32 marks the report as motion; the held button shares the code with it.
void TerminalHarness::SendMouseMove(int column, int row, MouseButton held, int modifiers) {
  SendMouse(32 | static_cast<int>(held) | modifiers, column, row, false);
}

void TerminalHarness::SendMouseWheel(bool up, int column, int row, int modifiers) {
  SendMouse((up ? 64 : 65) | modifiers, column, row, false);
}

// Nothing is read from the child between the two unless the first write finds no room, so it may
// receive press and release in one read.
void TerminalHarness::SendClick(MouseButton button, int column, int row) {
  SendMousePress(button, column, row);
  SendMouseRelease(button, column, row);
}

// Before Start this only sets the size forkpty will use. Afterwards the emulator is resized first,
// then the ioctl makes the kernel send SIGWINCH, so the redraw meets a screen of the new size.
void TerminalHarness::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  vterm_set_size(vt_, rows_, columns_);
  if (master_ >= 0) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns_);
    size.ws_row = static_cast<unsigned short>(rows_);
    ioctl(master_, TIOCSWINSZ, &size);
  }
}

// Once the child is reaped its pid may belong to another process, so nothing is sent then.
void TerminalHarness::Kill(int signal) {
  if (pid_ > 0 && !exit_) ::kill(pid_, signal);
}

// Puts the emulator in a state the child did not cause. The bytes go neither to the output log nor
// to ScanModes, and the replies are dropped so that the child does not receive them as input.
void TerminalHarness::Preset(std::string_view bytes) {
  feeding_ = true;
  vterm_input_write(vt_, bytes.data(), bytes.size());
  feeding_ = false;
  replies_.clear();
}

void TerminalHarness::Feed(const char* bytes, std::size_t length) {
  output_.append(bytes, length);
  lastOutput_ = Clock::now();
  ScanModes(std::string_view(bytes, length));

  // A read can end inside a character. If C3 arrives alone it is held back; when A9 follows, both
  // go to the emulator together.
  pendingUtf8_.append(bytes, length);
  std::size_t complete = pendingUtf8_.size() - IncompleteUtf8Tail(pendingUtf8_);
  feeding_ = true;
  vterm_input_write(vt_, pendingUtf8_.data(), complete);
  feeding_ = false;
  pendingUtf8_.erase(0, complete);
  if (!replies_.empty()) {
    // Swapped out before writing, because WriteToMaster may pump and enter Feed again, which would
    // otherwise send the same replies twice.
    std::string replies;
    replies.swap(replies_);
    WriteToMaster(replies);
  }
}

// Follows CSI ? Pm h / l in the output, so that tests can see which modes the child left on.
void TerminalHarness::ScanModes(std::string_view bytes) {
  // scan_ and scanParams_ outlive the call, so a sequence split between two reads is still
  // recognised.
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    switch (scan_) {
      case ScanState::Ground:
        if (c == 0x1B) scan_ = ScanState::Escape;
        break;
      case ScanState::Escape:
        scan_ = c == '[' ? ScanState::CsiStart : c == 0x1B ? ScanState::Escape : ScanState::Ground;
        break;
      case ScanState::CsiStart:
        if (c == '?') {
          scan_ = ScanState::PrivateParams;
          scanParams_.clear();
        } else {
          scan_ = c >= 0x40 && c <= 0x7E ? ScanState::Ground : ScanState::OtherCsi;
        }
        break;
      case ScanState::OtherCsi:
        if (c == 0x1B)
          scan_ = ScanState::Escape;
        else if (c >= 0x40 && c <= 0x7E)
          scan_ = ScanState::Ground;
        break;
      case ScanState::PrivateParams:
        if ((c >= '0' && c <= '9') || c == ';') {
          scanParams_ += static_cast<char>(c);
        } else if (c == 'h' || c == 'l') {
          std::size_t start = 0;
          // One sequence may name several modes: 1049;25 records both. Empty parameters are
          // skipped, and with no parameters at all nothing is recorded.
          while (start <= scanParams_.size()) {
            std::size_t end = scanParams_.find(';', start);
            if (end == std::string::npos) end = scanParams_.size();
            if (end > start)
              privateModes_[std::atoi(scanParams_.substr(start, end - start).c_str())] = c == 'h';
            start = end + 1;
          }
          scan_ = ScanState::Ground;
        } else if (c == 0x1B) {
          scan_ = ScanState::Escape;
        } else {
          // Another final byte ends the sequence with nothing recorded. An intermediate byte, like
          // the $ in ESC [?2004$p, leads to OtherCsi, which skips to the end.
          scan_ = c >= 0x40 && c <= 0x7E ? ScanState::Ground : ScanState::OtherCsi;
        }
        break;
    }
  }
}

// Waits up to timeoutMs for output, then takes all that is there. False means no bytes came,
// whether by timeout, interruption or a closed terminal.
bool TerminalHarness::Pump(int timeoutMs) {
  if (master_ < 0 || closed_) return false;
  pollfd p{master_, POLLIN, 0};
  int ready = ::poll(&p, 1, timeoutMs);
  if (ready < 0 && errno == EINTR) return false;
  if (ready <= 0) return false;
  bool any = false;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0) {
      Feed(buffer, static_cast<std::size_t>(n));
      any = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    closed_ = true;  // EIO (or end of file): every holder of the slave side has closed it
    // The rest of a cut-off character can no longer arrive, so the emulator gets what there is.
    if (!pendingUtf8_.empty()) {
      vterm_input_write(vt_, pendingUtf8_.data(), pendingUtf8_.size());
      pendingUtf8_.clear();
    }
    break;
  }
  return any;
}

bool TerminalHarness::WaitFor(const std::function<bool()>& predicate, int timeoutMs) {
  auto deadline = DeadlineAfter(timeoutMs);
  for (;;) {
    // Tested before the closed and deadline checks, so the last output of a child that has ended
    // still counts and a timeout of 0 tests once.
    if (predicate()) return true;
    if (closed_ || master_ < 0) return false;
    int left = RemainingMs(deadline);
    if (left == 0) return false;
    Pump(left);
  }
}

bool TerminalHarness::WaitForText(std::string_view text, int timeoutMs) {
  return WaitFor([&] { return ScreenContains(text); }, timeoutMs);
}

bool TerminalHarness::WaitForRowText(int row, std::string_view text, int timeoutMs) {
  return WaitFor([&] { return RowText(row).find(text) != std::string::npos; }, timeoutMs);
}

bool TerminalHarness::WaitForSilence(int quietMs, int timeoutMs) {
  auto deadline = DeadlineAfter(timeoutMs);
  for (;;) {
    // A closed terminal can send nothing more and counts as silent.
    if (closed_ || master_ < 0) return true;
    int left = RemainingMs(deadline);
    if (left == 0) return false;
    if (!Pump(std::min(quietMs, left))) {
      // A wait cut short by the deadline proves no full quiet period. With quietMs 100 and 40 ms
      // left, Pump waits 40 ms, and the next round returns false.
      if (left >= quietMs) return true;
    }
  }
}

bool TerminalHarness::Reap(bool wait) {
  // A child can be waited for only once, so the stored status answers later calls.
  if (pid_ <= 0 || exit_) return exit_.has_value();
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid_, &status, wait ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  // With WNOHANG a result of 0 means the child is still running.
  if (r != pid_) return false;
  ExitStatus e;
  if (WIFSIGNALED(status)) {
    e.signaled = true;
    e.signal = WTERMSIG(status);
  } else {
    e.code = WEXITSTATUS(status);
  }
  exit_ = e;
  return true;
}

bool TerminalHarness::Running() {
  // Reads first, so that a child blocked on a full terminal can go on, and to its end if it has
  // one.
  Pump(0);
  return pid_ > 0 && !Reap(false);
}

std::optional<ExitStatus> TerminalHarness::WaitExit(int timeoutMs) {
  if (pid_ <= 0) return std::nullopt;
  auto deadline = DeadlineAfter(timeoutMs);
  // Output is read while waiting, since a child blocked on writing would never exit. The slices of
  // at most 20 ms let the status be checked even when no output comes.
  while (!Reap(false)) {
    int left = RemainingMs(deadline);
    if (left == 0) return std::nullopt;
    if (closed_) {
      ::usleep(2000);  // output is over; only the exit status is still to come
    } else {
      Pump(std::min(left, 20));
    }
  }
  // Read the rest of the output; give up waiting for the end of it when something else still holds
  // the terminal open.
  auto drainDeadline = std::min(deadline, DeadlineAfter(1000));
  while (!closed_ && RemainingMs(drainDeadline) > 0) Pump(std::min(RemainingMs(drainDeadline), 20));
  return exit_;
}

ScreenCell TerminalHarness::Cell(int column, int row) const {
  ScreenCell result;
  VTermScreenCell cell{};
  VTermPos pos{row - 1, column - 1};
  // A position off the screen gives a default ScreenCell.
  if (!vterm_screen_get_cell(screen_, pos, &cell)) return result;
  char32_t glyph = cell.chars[0];
  // 0 is a cell with nothing written in it and -1 the right half of a wide character; both read as
  // a space.
  if (glyph == 0 || glyph == static_cast<char32_t>(-1)) glyph = U' ';
  result.glyph = glyph;
  result.utf8.clear();
  AppendUtf8(result.utf8, glyph);
  // Further entries are combining characters: they join the cell's utf8, while glyph keeps the
  // base character alone.
  for (int i = 1; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
    AppendUtf8(result.utf8, cell.chars[i]);
  }
  result.fg = ColourIndex(screen_, cell.fg, false);
  result.bg = ColourIndex(screen_, cell.bg, true);
  if (VTERM_COLOR_IS_RGB(&cell.fg)) result.fgRgb = static_cast<int>(Rgb(cell.fg));
  if (VTERM_COLOR_IS_RGB(&cell.bg)) result.bgRgb = static_cast<int>(Rgb(cell.bg));
  result.bold = cell.attrs.bold;
  result.underline = cell.attrs.underline != 0;
  result.blink = cell.attrs.blink;
  result.reverse = cell.attrs.reverse;
  return result;
}

std::string TerminalHarness::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) {
    VTermScreenCell cell{};
    if (vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell) &&
        cell.chars[0] == static_cast<uint32_t>(-1)) {
      continue;  // the right half of a wide character
    }
    text += Cell(column, row).utf8;
  }
  return text;
}

std::string TerminalHarness::ScreenText() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) {
    std::string line = RowText(row);
    // On a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole row is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line;
    text += '\n';
  }
  return text;
}

// Rows are searched one by one, so text that wraps onto the next row is not found.
bool TerminalHarness::ScreenContains(std::string_view text) const {
  for (int row = 1; row <= rows_; ++row) {
    if (RowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

std::optional<std::pair<int, int>> TerminalHarness::FindText(std::string_view text) const {
  if (text.empty()) return std::nullopt;
  for (int row = 1; row <= rows_; ++row) {
    std::vector<std::string> cells;
    // Kept cell by cell because a byte offset in the row is not a column: after a two-byte é in
    // column 1, text in column 2 starts at byte 2.
    for (int column = 1; column <= columns_; ++column) cells.push_back(Cell(column, row).utf8);
    for (int start = 0; start < columns_; ++start) {
      std::string run;
      for (int column = start; column < columns_ && run.size() < text.size(); ++column) {
        run += cells[static_cast<std::size_t>(column)];
      }
      // Near the right edge the run may be shorter than the text and then compares unequal.
      if (run.compare(0, text.size(), text) == 0) return std::make_pair(start + 1, row);
    }
  }
  return std::nullopt;
}

CursorState TerminalHarness::Cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  CursorState c;
  c.column = pos.col + 1;
  c.row = pos.row + 1;
  c.visible = cursorVisible_;
  c.shape = cursorShape_;
  c.blinking = cursorBlink_;
  return c;
}

// Empty when the child has never set or reset the mode, which differs from false, a mode it turned
// off.
std::optional<bool> TerminalHarness::PrivateMode(int mode) const {
  auto it = privateModes_.find(mode);
  if (it == privateModes_.end()) return std::nullopt;
  return it->second;
}

bool TerminalHarness::TerminalRestored(std::string* why) const {
  std::string problems;
  auto note = [&](const std::string& problem) {
    if (!problems.empty()) problems += "; ";
    problems += problem;
  };
  if (alternateScreen_) note("alternate screen still on");
  if (mouseMode_ != 0) note("mouse reporting still on (mode " + std::to_string(mouseMode_) + ")");
  if (!cursorVisible_) note("cursor hidden");
  // Modes that must not be left on, and modes that must not be left off.
  for (int mode : {47, 1000, 1002, 1003, 1005, 1006, 1015, 1047, 1049, 2004}) {
    // An empty optional equals neither true nor false, so a mode the child never touched is no
    // complaint here or in the next loop.
    if (PrivateMode(mode) == true) note("mode ?" + std::to_string(mode) + " left on");
  }
  for (int mode : {7, 25}) {
    if (PrivateMode(mode) == false) note("mode ?" + std::to_string(mode) + " left off");
  }
  // Also written on success, as an empty string; a null pointer skips it.
  if (why) *why = problems;
  return problems.empty();
}

// Does not check that the program exists; a missing one shows as exit status 127 after Start.
std::string BuiltProgram(const std::string& name) {
  return std::string(VOR_BIN_DIR) + "/" + name;
}
