// The ready-made dialogs: message boxes with one, two or three buttons, the notice box that stays
// up while the program works, and the text-entry dialog; plus the one-shot values a caller gives
// one box.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/core/short_text.h"
#include "toolkit/buttons.h"
#include "toolkit/editline.h"
#include "toolkit/state/msgbox_state.h"

struct Context;

// Button ids of a message box; the last one is the code of Esc.
inline constexpr std::uint8_t FirstButtonId = 12, MiddleButtonId = 11, LastButtonId = 27;

struct MessageBox : ButtonBar {
  ShortText<40> Caption;
  bool IsQuestion = false;  // false: one button; true: first and last, or all three with HasOther
  bool HasOther = false;    // in: show the middle button; out: it was chosen
  bool Answer = true;       // out: the first button was chosen
  ShortText<12> FirstLabel = "   ~OK", MiddleLabel = " ~Other", LastLabel = " ~Cancel";
};

struct TextEntry : ButtonBar {
  std::array<ShortText<80>, 4> Help;  // help-line texts for focus positions 1 to 4
  ShortText<255> Prompt;              // the dialog's title
  bool LimitInput = true;             // the edit line's LimitToWidth
  int FieldWidth = 255;               // visible width of the edit field; at most 70 are shown
};

// What one box shows besides its lines; nothing of it outlives the box. An alert for whichever box
// comes next is cx.msgbox.NextAlert, which the box honours as well.
struct MessageOptions {
  ShortText<40> Caption;           // the window title
  bool Alert = false;              // alert colours (colour displays only)
  ShortText<12> CancelLabel;       // replaces the last label of a question when not empty
  ShortText<255> ExtraTopLine;     // centred above the first line
  ShortText<255> ExtraBottomLine;  // centred below the third line
};
// The options of a box in alert colours and nothing else.
inline MessageOptions AlertOptions() {
  MessageOptions options;
  options.Alert = true;
  return options;
}

void InitMessageBox(Context& cx, MessageBox& m);
// Shows the box with its non-empty lines centred on column 40 and runs it until a button is
// chosen, Esc is pressed or the user clicks outside the box. Of the options it takes the alert and
// the extra lines; the caption and the labels are the box's.
void RunMessageBox(Context& cx, MessageBox& m, std::string_view line1, std::string_view line2,
                   std::string_view line3, const MessageOptions& options = {});
void ShowMessage(Context& cx, std::string_view line1, std::string_view line2,
                 std::string_view line3, const MessageOptions& options = {});
// True when the first button was chosen.
bool AskYesNo(Context& cx, std::string_view line1, std::string_view line2, std::string_view line3,
              const MessageOptions& options = {});
// Three buttons: label1, label2 and the cancel label. Gives the ChoiceResult: 0 cancelled, 1 the
// first button, 2 the middle one.
std::uint8_t AskChoice(Context& cx, std::string_view label1, std::string_view label2,
                       std::string_view line1, std::string_view line2, std::string_view line3,
                       const MessageOptions& options = {});
// A box without buttons that stays on the screen until CloseNotice.
void ShowNotice(Context& cx, Window& w, std::string_view text);
void CloseNotice(Context& cx, Window& w);

void InitTextEntry(Context& cx, TextEntry& t);
// The text changes only when the user accepts; cancelled tells whether the user cancelled.
void RunTextEntry(Context& cx, TextEntry& t, EditText& text, bool& cancelled);
void AskText(Context& cx, EditText& text, std::string_view prompt, int width, bool& cancelled);

// The build the text entry shares with the finder: the help line, the window at Left with its
// title and the field (at most Widest wide) centred under the top frame, the buttons in a row from
// ButtonsLeft under the field; then the run, the field editing while it has the focus and the bar
// taking every event, until Enter, Esc or a chosen button; then the close.
struct EntryButton {
  std::uint8_t Id;
  std::string_view Label;
};
struct EntryDialog {
  std::string_view Title;
  int Left = 20, Width = 40, Widest = 40;
  int ColumnGap = 3, ButtonsLeft = 22, ButtonWidth = 10;
  std::span<const EntryButton> Buttons;
};
// Gives the last key and the bar's result for it; text holds what was edited, taken or not.
std::uint8_t RunEntryDialog(Context& cx, TextEntry& t, const EntryDialog& d, EditText& text,
                            ButtonResult& result);
