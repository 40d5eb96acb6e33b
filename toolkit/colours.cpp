/*
 * Fills a widget's colour set from a table of numbered schemes and lets a caller replace one group
 * of colours at a time. SetColourScheme reads one column of the table and passes it through the
 * group setters; ApplyColourScheme does the same with the scheme number kept in the context. The
 * setters change just the set they are given, so a widget's own colours last until a scheme is
 * next applied to it.
 */
#include "toolkit/colours.h"

#include "toolkit/context.h"

namespace {

// The scheme values: one row per ColourSet field in the record's order, then BorderColour; one
// column per scheme.
constexpr int SchemeValueCount = 30;
// clang-format off
constexpr std::uint8_t SchemeTable[SchemeValueCount][ColourSchemeCount] = {
    //                          0    1    2    3    4    5    6
    /* HelpLineFg          */ { 15,   0,  15,  15,  15,  15,  15},
    /* HelpLineBg          */ {  0,   7,   3,   8,   1,   9,   1},
    /* ButtonFg            */ {  7,   0,   7,   8,   1,   1,   1},
    /* ButtonBg            */ {  0,   7,   1,   7,   7,   7,   7},
    /* ButtonFocusFg       */ { 15,  15,  15,  14,  14,  11,  14},
    /* ButtonFocusShadowFg */ { 15,  15,  15,  15,  15,  14,  15},
    /* ButtonShadowBg      */ {  7,   0,   3,   8,   1,   9,   1},
    /* WindowFg            */ {  0,   7,   1,   7,   7,   0,   7},
    /* WindowBg            */ {  7,   0,   3,   8,   1,   9,   1},
    /* TitleFg             */ {200, 200, 200, 200, 200, 200, 200},
    /* TitleBg             */ {200, 200, 200, 200, 200, 200, 200},
    /* DialogFg            */ {  0,   7,   1,   7,   7,  15,   7},
    /* DialogBg            */ {  7,   0,   3,   8,   1,   9,   1},
    /* ListFg              */ {  0,   7,   4,   7,   7,  14,   7},
    /* ListBg              */ {  7,   0,   3,   8,   1,   9,   1},
    /* ListBarFg           */ { 15,   0,  15,  15,  15,   1,  15},
    /* ListBarBg           */ {  0,   7,   1,   7,   7,  15,   7},
    /* ListTextFg          */ {  0,   7,   1,   7,   7,  15,   7},
    /* ListTextBg          */ {  7,   0,   3,   8,   1,   9,   1},
    /* ListMarkFg          */ { 15,  15,  14,  15,  14,  13,  14},
    /* ListInfoFg          */ {  0,   7,   1,   7,   7,   7,   7},
    /* ListInfoBg          */ {  7,   0,   3,   8,   1,   9,   1},
    /* EditFg              */ {  7,   0,   0,   0,   0,   0,   0},
    /* EditBg              */ {  0,   7,   7,   7,   7,  11,   7},
    /* EditFreshFg         */ { 15,  15,  14,  15,  15,   3,  15},
    /* MessageFg           */ {  0,   7,   1,   8,   1,   1,   1},
    /* MessageBg           */ {  7,   0,   3,   7,   7,  15,   7},
    /* AlertFg             */ {  0,   7,   4,   4,   4,  12,   4},
    /* AlertBg             */ { 15,  15,   7,   7,   7,  15,   7},
    /* BorderColour        */ {  7,   0,   3,   8,   1,   9,   1},
};
// clang-format on

}  // namespace

// Rows are picked by position, so a row added to or moved in the table means renumbering the calls
// here. For scheme 3, v(3) is the fourth row's fourth value, 7, and becomes ButtonBg.
void SetColourScheme(Context& cx, ColourSet& colours, ColourScheme scheme) {
  cx.colours.CurrentColourScheme = scheme;
  // The number has been stored by now, even one out of range. With 7, say, the set and
  // BorderColour keep their old values, and later ApplyColourScheme calls change nothing either
  // until a scheme from 0 to 6 is chosen.
  if (scheme >= ColourSchemeCount) return;
  auto v = [scheme](int field) { return SchemeTable[field][scheme]; };
  SetHelpLineColours(colours, v(0), v(1));
  SetButtonColours(colours, v(2), v(3), v(4), v(5), v(6));
  SetWindowColours(colours, v(7), v(8));
  // These rows hold TitleNotSet in all schemes, so applying one also drops title colours set
  // earlier.
  SetTitleColours(colours, v(9), v(10));
  SetDialogColours(colours, v(11), v(12));
  SetListColours(colours, v(13), v(14));
  SetListBarColours(colours, v(15), v(16));
  SetListTextColours(colours, v(17), v(18), v(19));
  SetListInfoColours(colours, v(20), v(21));
  SetEditColours(colours, v(22), v(23), v(24));
  SetMessageColours(colours, v(25), v(26), v(27), v(28));
  // The last row goes to the context and not to the set: there is one border colour, whichever
  // widget applied the scheme.
  cx.colours.BorderColour = v(29);
}

// Overwrites the whole set, so it belongs before any single setter.
void ApplyColourScheme(Context& cx, ColourSet& colours) {
  SetColourScheme(cx, colours, cx.colours.CurrentColourScheme);
}

// ShowHelpLine reads these at each call, so they must be set after InitHelpLine, which applies the
// scheme, and before the text is shown.
void SetHelpLineColours(ColourSet& colours, std::uint8_t fg, std::uint8_t bg) {
  colours.HelpLineFg = fg;
  colours.HelpLineBg = bg;
}

// Takes effect at the next DrawButtons. focusFg also colours the hot key letter of a button
// without the focus, and shadowBg decides whether that button's shadow is black (for 8) or dark
// grey.
void SetButtonColours(ColourSet& colours, std::uint8_t fg, std::uint8_t bg, std::uint8_t focusFg,
                      std::uint8_t focusShadowFg, std::uint8_t shadowBg) {
  colours.ButtonFg = fg;
  colours.ButtonBg = bg;
  colours.ButtonFocusFg = focusFg;
  colours.ButtonFocusShadowFg = focusShadowFg;
  colours.ButtonShadowBg = shadowBg;
}

void SetWindowColours(ColourSet& colours, std::uint8_t fg, std::uint8_t bg) {
  colours.WindowFg = fg;
  colours.WindowBg = bg;
}

// Passing TitleNotSet for either value gives the title the window's colours again.
void SetTitleColours(ColourSet& colours, std::uint8_t fg, std::uint8_t bg) {
  colours.TitleFg = fg;
  colours.TitleBg = bg;
}

void SetDialogColours(ColourSet& colours, std::uint8_t fg, std::uint8_t bg) {
  colours.DialogFg = fg;
  colours.DialogBg = bg;
}

void SetListColours(ColourSet& colours, std::uint8_t fg, std::uint8_t bg) {
  colours.ListFg = fg;
  colours.ListBg = bg;
}

void SetListBarColours(ColourSet& colours, std::uint8_t fg, std::uint8_t bg) {
  colours.ListBarFg = fg;
  colours.ListBarBg = bg;
}

// The mark has a foreground only; no background is kept for it.
void SetListTextColours(ColourSet& colours, std::uint8_t fg, std::uint8_t bg, std::uint8_t markFg) {
  colours.ListTextFg = fg;
  colours.ListTextBg = bg;
  colours.ListMarkFg = markFg;
}

void SetListInfoColours(ColourSet& colours, std::uint8_t fg, std::uint8_t bg) {
  colours.ListInfoFg = fg;
  colours.ListInfoBg = bg;
}

// InitEditLine copies fg and bg into the edit line's own fields, while RunEditLine reads freshFg
// from the set. Called after InitEditLine, this therefore changes only the colour of the text as
// first shown.
void SetEditColours(ColourSet& colours, std::uint8_t fg, std::uint8_t bg, std::uint8_t freshFg) {
  colours.EditFg = fg;
  colours.EditBg = bg;
  colours.EditFreshFg = freshFg;
}

// Two pairs in the order fg, bg; all four are plain bytes, so swapped arguments still compile.
void SetMessageColours(ColourSet& colours, std::uint8_t fg, std::uint8_t bg, std::uint8_t alertFg,
                       std::uint8_t alertBg) {
  colours.MessageFg = fg;
  colours.MessageBg = bg;
  colours.AlertFg = alertFg;
  colours.AlertBg = alertBg;
}
