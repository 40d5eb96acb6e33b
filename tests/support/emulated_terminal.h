#pragma once
// A terminal emulator (libvterm) set up as the programs set a terminal: the alternate screen
// allowed and autowrap off. Tests and the presenter's fuzz target read frames back through it.
#include <vterm.h>

#include <string>
#include <string_view>

class EmulatedTerminal {
 public:
  // callbacks (with user) are given before the reset, so that they see the properties it sets.
  EmulatedTerminal(int rows, int columns, bool utf8 = true,
                   const VTermScreenCallbacks* callbacks = nullptr, void* user = nullptr)
      : rows_(rows), columns_(columns), vt_(vterm_new(rows, columns)) {
    vterm_set_utf8(vt_, utf8 ? 1 : 0);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    if (callbacks != nullptr) vterm_screen_set_callbacks(screen_, callbacks, user);
    vterm_screen_reset(screen_, 1);
    Feed("\x1b[?7l");
  }
  ~EmulatedTerminal() { vterm_free(vt_); }
  EmulatedTerminal(const EmulatedTerminal&) = delete;
  EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

  void Feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  // What the terminal has answered since the last call.
  std::string TakeAnswers() {
    std::string answers;
    char buffer[256];
    while (const std::size_t count = vterm_output_read(vt_, buffer, sizeof buffer)) {
      answers.append(buffer, count);
    }
    return answers;
  }

  VTermScreenCell Cell(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    return cell;
  }
  // The cell's first character; an erased cell reads as a blank.
  char32_t Glyph(int row, int column) const {
    const char32_t c = Cell(row, column).chars[0];
    return c == 0 ? U' ' : c;
  }
  VTermPos Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }
  int rows() const { return rows_; }
  int columns() const { return columns_; }

 private:
  int rows_, columns_;
  VTerm* vt_;
  VTermScreen* screen_ = nullptr;
};
