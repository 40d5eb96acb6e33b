// The ready-made dialogs: message boxes with one, two or three buttons, the notice box that stays
// up while the program works, and the text-entry dialog; plus the one-shot values a caller sets
// for the next box.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/short_text.h"
#include "toolkit/buttons.h"
#include "toolkit/editline.h"

struct Context;

// Read by the next box and reset by the wrapper that runs it.
struct MsgBoxState {
  ShortText<40> NextCaption;       // title of the next message box
  bool NextAlert = false;          // next message box in alert colours (colour displays only)
  ShortText<12> NextCancelLabel;   // replaces the last label of the next question
  ShortText<255> ExtraTopLine;     // centred above the first line; RunMessageBox clears it
  ShortText<255> ExtraBottomLine;  // centred below the third line; RunMessageBox clears it
  std::uint8_t ChoiceResult = 0;   // AskChoice: 0 cancelled, 1 first, 2 middle button
};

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
  std::uint8_t FieldWidth = 255;      // visible width of the edit field; at most 70 are shown
};

void InitMessageBox(Context& cx, MessageBox& m);
// Shows the box with its non-empty lines centred on column 40 and runs it until a button is
// chosen, Esc is pressed or the user clicks outside the box.
void RunMessageBox(Context& cx, MessageBox& m, std::string_view line1, std::string_view line2,
                   std::string_view line3);
void ShowMessage(Context& cx, std::string_view line1, std::string_view line2,
                 std::string_view line3);
// True when the first button was chosen.
bool AskYesNo(Context& cx, std::string_view line1, std::string_view line2, std::string_view line3);
// Three buttons: label1, label2 and the cancel label; the answer goes to ChoiceResult.
void AskChoice(Context& cx, std::string_view label1, std::string_view label2,
               std::string_view line1, std::string_view line2, std::string_view line3);
// A box without buttons that stays on the screen until CloseNotice.
void ShowNotice(Context& cx, Window& w, std::string_view text);
void CloseNotice(Context& cx, Window& w);

void InitTextEntry(Context& cx, TextEntry& t);
// The text changes only when the user accepts; cancelled tells whether the user cancelled.
void RunTextEntry(Context& cx, TextEntry& t, EditText& text, bool& cancelled);
void AskText(Context& cx, EditText& text, std::string_view prompt, std::uint8_t width,
             bool& cancelled);

// The parts the text entry shares with the finder, a dialog of the same build. Its field, of
// width w (cut to at most widest), sits centred under the window's top frame.
struct EntryField {
  int Column = 0, Row = 0, Width = 1;  // the edit line's place: inside the field frame
};
// Opens the dialog window at (left, top) with its title and, inside it, the field's frame.
EntryField OpenEntryWindow(Context& cx, TextEntry& t, std::string_view title, int left, int width,
                           int widest);
// Runs the field and the button bar until Enter, Esc or a chosen button: the field edits while
// it has the focus, and the bar takes every event. Gives the last key (a chosen button's id)
// and the bar's result for it; `local` holds the edited text.
std::uint8_t RunEntryLoop(Context& cx, TextEntry& t, const EntryField& field, EditText& local,
                          ButtonResult& result);
// Waits out a click that ended the dialog, then closes its help line and window.
void CloseEntryWindow(Context& cx, TextEntry& t);
