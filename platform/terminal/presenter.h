// Turns the text page and the mouse pointer into the bytes an xterm-compatible terminal needs to
// show them, sending only what differs from what the terminal already shows.
//
// Colour mode (mode byte 3): the PC colours in ANSI order (the red and blue bits swapped),
// foregrounds 8-15 as SGR 90-97; attribute bit 7 is a bright background (SGR 100-107) while bright
// backgrounds are on, else blink (SGR 5) over background 0-7. Where the terminal shows colours of
// the program's choosing they go out as the PC's own shades (colour_depth.h).
//
// Monochrome mode (mode byte 7), as the monochrome adapter shows an attribute, without colours:
//   foreground 0 on background 0 (00h, 80h)              invisible: a blank cell
//   intensity on black (08h, 88h: the shadow attribute)  normal: the characters stay
//   foreground 0 on background 7 (70h, 78h, F0h, F8h)    reverse video
//   foreground 1 on background 0 (01h, 09h, 81h, 89h)    underline
//   anything else                                        normal
// plus bold for intensity (bit 3) and blink for bit 7 unless bright backgrounds are on (the
// adapter then ignores it). Reverse video keeps bold, so 78h is reverse and bold.
//
// The cursor is hidden when its start line is past its end line or has the "no cursor" bit
// (start >= 32); a shape that starts at line 0 is a block, any other an underline. Shapes are set
// with DECSCUSR (CSI 2 SP q steady block, CSI 4 SP q steady underline), or on the Linux console,
// which lacks it, with its own CSI ?6c (block) and CSI ?2c (underline).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/console.h"
#include "platform/core/video_memory.h"
#include "platform/terminal/colour_depth.h"

class Presenter {
 public:
  // How a cell looks on the terminal: an ANSI colour index 0-15 or the terminal's default (-1),
  // and the SGR renditions.
  struct CellStyle {
    std::int8_t foreground = -1;
    std::int8_t background = -1;
    bool bold = false, underline = false, blink = false, reverse = false;
    bool operator==(const CellStyle&) const = default;
  };
  struct ShownCell {
    std::uint8_t code = ' ';  // code page 437
    CellStyle style;
    bool operator==(const ShownCell&) const = default;
  };

  // The bytes that bring the terminal from what it shows to this frame; empty when nothing
  // changed.
  std::string Render(const VideoMemory& video, const PointerView& pointer);
  // The next frame clears the terminal and writes everything (after a resize, a resume, or
  // anything else that may have changed the screen behind the presenter's back).
  void ForceFullRepaint() { fullRepaint_ = true; }
  // Wraps each frame in synchronized output (CSI ?2026h/l), so terminals that know it show the
  // frame at once; the others ignore it.
  void SetSynchronizedOutput(bool on) { synchronizedOutput_ = on; }
  // Sets cursor shapes in the Linux console's form.
  void SetLinuxConsole(bool on) { linuxConsole_ = on; }
  // Whether the terminal erases (ED, EL, ECH) in the current background colour, as xterm, tmux and
  // the Linux console do. GNU screen, by default, erases in the terminal's default colours: there
  // only cells in the default colours are erased, and every other blank is written out.
  void SetEraseInPenColours(bool on) { eraseInPenColours_ = on; }
  // How colours are sent (see colour_depth.h); sixteen colours unless told.
  void SetColourDepth(ColourDepth depth) {
    colourDepth_ = depth;
    fullRepaint_ = true;
  }
  // Writes glyphs for a terminal that is not UTF-8 (see glyph_fallback.h).
  void SetEightBitOutput(bool on) { eightBit_ = on; }
  // Whether the terminal repeats the character just written, whatever it is, on REP (CSI n b), as
  // xterm and libvterm do; GNU screen and the Linux console do not, tmux 3.3 only ASCII ones. A
  // repeat always follows its glyph at once.
  void SetRepeats(bool on) { repeats_ = on; }
  // Whether a cursor shape has ever been sent (the terminal's own shape is then to be put back).
  bool CursorShapeSent() const { return shapeSent_; }

  // How a cell of the page looks with the given attribute in the page's mode.
  static ShownCell Appearance(std::uint8_t code, std::uint8_t attribute, const VideoMemory& video);

 private:
  struct CursorState {
    bool visible = false;
    enum class Shape : std::uint8_t { Unknown, Block, Underline } shape = Shape::Unknown;
    int row = 0, column = 0;
    bool operator==(const CursorState&) const = default;
  };
  static CursorState WantedCursor(const VideoMemory& video, int rows);

  // Cells changed in a frame of at most this many bytes go out without the synchronized-output
  // wrapper and without hiding the cursor.
  static constexpr std::size_t SmallFrameBytes = 512;

  // The steps of a frame: a full repaint clears the screen first; each row that differs from the
  // last frame has its changed cells written (a large frame, where shorter, one colour after the
  // other); then the cursor is put in place.
  void StartFullRepaint(std::string& out, int rows);
  bool PageAsShown(const VideoMemory& video, const PointerView& pointer, int rows) const;
  bool RowAsShown(const VideoMemory& video, const PointerView& pointer, int row) const;
  // Writes the changed rows, row by row or, where that is shorter, one colour after the other.
  void DrawChanges(std::string& out, const VideoMemory& video, const PointerView& pointer, int rows,
                   bool full);
  void DrawRow(std::string& out, int row);

  using Row = std::array<ShownCell, VideoMemory::Columns>;
  // A stretch of one row whose cells all want one style, holding at least one change.
  struct StyleRun {
    std::uint8_t row, first, end, style;
  };
  // Paints the style runs of the changed rows grouped by style, each style's runs top to bottom,
  // the styles in the order that costs the fewest rendition changes and `last` the last of them;
  // false when the rows hold too many styles for that to be worth working out.
  bool DrawGrouped(std::string& out, int rows, const CellStyle& last);
  // The styles of the runs, in the order first seen.
  struct RunStyles {
    static constexpr std::size_t Most = 16;
    std::array<CellStyle, Most> styles{};
    std::size_t kinds = 0;
    // The style's index, added when new; Most when there is no room for it.
    std::size_t IndexOf(const CellStyle& style);
  };
  // Fills styleRuns_ from the changed rows; false when they hold more than RunStyles::Most styles.
  bool CollectStyleRuns(int rows, RunStyles& styles);
  std::size_t NextStyle(const RunStyles& styles, const std::array<bool, RunStyles::Most>& painted,
                        const CellStyle& last) const;
  std::size_t PenChangeBytes(const CellStyle& to) const;
  // What a row's drawing changes on the terminal, saved to try another way of drawing it.
  struct TerminalState {
    CellStyle pen;
    bool penKnown;
    int row, column;
    bool lineDrawing;
  };
  TerminalState State() const;
  void SetState(const TerminalState& state);
  // The first column whose cell the terminal does not show yet; Columns when none.
  static int FirstChange(const Row& wanted, const ShownCell* shown);
  // The blank to erase the changed part of the row in before its other cells are written, if one
  // is wanted by enough of the changed cells.
  const ShownCell* SpanBlank(const Row& wanted, const ShownCell* shown, int first) const;
  // Erases from the first changed cell to the last (or the end of the row) in that blank.
  void EraseSpan(std::string& out, const Row& wanted, ShownCell* shown, int row, int first,
                 const ShownCell& blank);
  // Writes each cell of columns [first, end) the terminal does not show yet, erasing runs of one
  // blank and repeating runs of one glyph where that pays.
  void WriteChanges(std::string& out, const Row& wanted, ShownCell* shown, int row, int first = 0,
                    int end = VideoMemory::Columns);
  // After the glyph at column, repeats it over the cells up to the last changed one of its run
  // when REP is shorter than writing them; the number of cells so written.
  int RepeatGlyph(std::string& out, const Row& wanted, ShownCell* shown, int column, int end,
                  std::size_t glyphBytes);
  // Writes the unchanged cells from the terminal's cursor up to column when that is shorter than
  // the cursor move over them.
  void RewriteGap(std::string& out, const Row& wanted, int row, int column);
  void PlaceCursor(std::string& out, const CursorState& wanted);

  ShownCell WantedCell(const VideoMemory& video, const PointerView& pointer, int column,
                       int row) const;
  void LearnStyles(const VideoMemory& video);
  bool Erasable(const ShownCell& cell) const;
  // How many cells from column an erase should write, 0 when writing them costs less.
  static int EraseRun(const Row& wanted, const ShownCell* shown, int column);
  std::string CursorMove(int row, int column) const;
  void MoveTo(std::string& out, int row, int column);
  void SetPen(std::string& out, const CellStyle& style);
  void AppendGlyph(std::string& out, std::uint8_t code);

  std::array<ShownCell, VideoMemory::Columns * VideoMemory::MaxRows> shown_{};
  // The rows of the frame being drawn, which rows changed, and what the terminal showed of them
  // before, so that a second way of drawing them can start from the same place.
  std::array<Row, VideoMemory::MaxRows> wantedRows_{};
  std::array<bool, VideoMemory::MaxRows> changedRows_{};
  std::array<Row, VideoMemory::MaxRows> shownBefore_{};
  std::vector<StyleRun> styleRuns_;
  // A row and the frame drawn each way, kept for their capacity.
  std::string rowDirect_, rowErased_, scratch_;
  // How each attribute looks in the mode of the page last rendered.
  struct AttributeLook {
    CellStyle style;
    bool hidesText = false;  // shown as a blank whatever the character
  };
  std::array<AttributeLook, 256> looks_{};
  std::uint8_t stylesMode_ = 0;
  bool stylesBright_ = false, stylesKnown_ = false;
  // The page as last rendered, so that unchanged rows cost a comparison.
  std::array<std::uint8_t, VideoMemory::Size> lastBytes_{};
  std::uint8_t lastMode_ = 0;
  bool lastBrightBackgrounds_ = false;
  PointerView lastPointer_;
  int shownRows_ = 0;
  bool fullRepaint_ = true;
  bool synchronizedOutput_ = false;
  bool linuxConsole_ = false;
  bool shapeSent_ = false;
  bool eightBit_ = false;
  bool repeats_ = false;
  ColourDepth colourDepth_ = ColourDepth::Sixteen;
  bool eraseInPenColours_ = true;
  bool lineDrawing_ = false;  // the DEC line-drawing set is in G0

  // What the terminal is in, as far as known; a full repaint starts from a known state.
  CellStyle pen_;
  bool penKnown_ = false;
  int terminalRow_ = -1, terminalColumn_ = -1;  // -1: unknown
  CursorState cursor_;                          // as the terminal shows it (shape 0: not known)
};
