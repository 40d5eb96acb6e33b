// Colour schemes: the block of colour numbers at the head of every widget record, the numbered
// schemes that fill it, and the setters that overwrite one group of it.
#pragma once

#include <cstdint>

#include "toolkit/state/colours_state.h"

struct Context;

inline constexpr ColourScheme ColourSchemeCount = 7;
// Value of TitleFg / TitleBg meaning "not set".
inline constexpr std::uint8_t TitleNotSet = 200;

// Text-attribute colours (0..15) of one widget; a cell attribute is background * 16 + foreground.
struct ColourSet {
  std::uint8_t HelpLineFg = 0;
  std::uint8_t HelpLineBg = 0;
  std::uint8_t ButtonFg = 0;
  std::uint8_t ButtonBg = 0;
  std::uint8_t ButtonFocusFg = 0;
  std::uint8_t ButtonFocusShadowFg = 0;
  std::uint8_t ButtonShadowBg = 0;
  std::uint8_t WindowFg = 0;
  std::uint8_t WindowBg = 0;
  std::uint8_t TitleFg = 0;  // TitleNotSet in either: the title takes the window colours
  std::uint8_t TitleBg = 0;
  std::uint8_t DialogFg = 0;
  std::uint8_t DialogBg = 0;
  std::uint8_t ListFg = 0;
  std::uint8_t ListBg = 0;
  std::uint8_t ListBarFg = 0;
  std::uint8_t ListBarBg = 0;
  std::uint8_t ListTextFg = 0;
  std::uint8_t ListTextBg = 0;
  std::uint8_t ListMarkFg = 0;
  std::uint8_t ListInfoFg = 0;
  std::uint8_t ListInfoBg = 0;
  std::uint8_t EditFg = 0;
  std::uint8_t EditBg = 0;
  std::uint8_t EditFreshFg = 0;
  std::uint8_t MessageFg = 0;
  std::uint8_t MessageBg = 0;
  std::uint8_t AlertFg = 0;
  std::uint8_t AlertBg = 0;

  friend bool operator==(const ColourSet&, const ColourSet&) = default;
};

// Makes the scheme current; for a scheme 0..6 also fills the set and BorderColour from it.
void SetColourScheme(Context& cx, ColourSet& colours, ColourScheme scheme);
// SetColourScheme with the current scheme.
void ApplyColourScheme(Context& cx, ColourSet& colours);

void SetHelpLineColours(ColourSet& colours, std::uint8_t fg, std::uint8_t bg);
void SetButtonColours(ColourSet& colours, std::uint8_t fg, std::uint8_t bg, std::uint8_t focusFg,
                      std::uint8_t focusShadowFg, std::uint8_t shadowBg);
void SetWindowColours(ColourSet& colours, std::uint8_t fg, std::uint8_t bg);
void SetTitleColours(ColourSet& colours, std::uint8_t fg, std::uint8_t bg);
void SetDialogColours(ColourSet& colours, std::uint8_t fg, std::uint8_t bg);
void SetListColours(ColourSet& colours, std::uint8_t fg, std::uint8_t bg);
void SetListBarColours(ColourSet& colours, std::uint8_t fg, std::uint8_t bg);
void SetListTextColours(ColourSet& colours, std::uint8_t fg, std::uint8_t bg, std::uint8_t markFg);
void SetListInfoColours(ColourSet& colours, std::uint8_t fg, std::uint8_t bg);
void SetEditColours(ColourSet& colours, std::uint8_t fg, std::uint8_t bg, std::uint8_t freshFg);
void SetMessageColours(ColourSet& colours, std::uint8_t fg, std::uint8_t bg, std::uint8_t alertFg,
                       std::uint8_t alertBg);
