#include "toolkit/screen.h"

#include <algorithm>

#include "platform/pc/pc.h"
#include "toolkit/columns.h"
#include "toolkit/context.h"
#include "toolkit/mouse.h"
#include "toolkit/pc_calls.h"

namespace {

constexpr std::uint8_t MonochromeMode = 7;
constexpr std::uint16_t MonochromeSegment = 0xB000, ColourSegment = 0xB800;
constexpr std::size_t LongestText = 255;

void Store(Context& cx, int column, int row, std::string_view text, std::uint8_t attribute) {
  std::size_t address = CellAddress(cx, column, row);
  for (char c : text.substr(0, LongestText)) {
    cx.pc.video.Poke(address, CharacterByte(c));
    cx.pc.video.Poke(address + 1, attribute);
    address += 2;
  }
}

// Cells across or down a rectangle; an inverted one holds none.
int Span(int first, int last) {
  return std::max(0, last - first + 1);
}

std::size_t CellBytes(const SavedArea& area) {
  return CountSize(Span(area.FirstColumn, area.LastColumn)) *
         CountSize(Span(area.FirstRow, area.LastRow)) * 2;
}

// Visits the area's screen bytes row by row, each with its place in Cells. Saving and restoring
// both take the extent from the stored coordinates, so the copy always matches Cells.
template <class Visit>
void CopyArea(Context& cx, SavedArea& area, Visit visit) {
  const std::size_t rowBytes = CountSize(Span(area.FirstColumn, area.LastColumn)) * 2;
  std::size_t cell = 0;
  for (int row = area.FirstRow; row <= area.LastRow; ++row) {
    std::size_t address = CellAddress(cx, area.FirstColumn, row);
    for (std::size_t i = 0; i < rowBytes; ++i) visit(address + i, area.Cells[cell++]);
  }
}

void DetectAdapter(Context& cx) {
  ScreenState& s = cx.screen;
  if (PcCall::HasDisplayCombination(cx.pc)) {
    s.AdapterName = "VGA";
    s.EgaOrBetter = true;
    return;
  }
  if (PcCall::AnswersEgaInformation(cx.pc)) {
    s.AdapterName = "EGA";
    s.EgaOrBetter = true;
    return;
  }
  // Neither answered: name the older adapter by the kind of display.
  s.AdapterName = s.ColourDisplay ? "CGA" : "MDA";
  s.EgaOrBetter = false;
}

}  // namespace

void InitScreen(Context& cx) {
  ScreenState& s = cx.screen;
  bool monochrome = cx.pc.video.mode == MonochromeMode;
  s.ScreenSegment = monochrome ? MonochromeSegment : ColourSegment;
  s.ColourDisplay = !monochrome;
  s.ShadowAttribute = 8;
  SetBlink(cx, true);
  s.ScreenRows = cx.crt.WindowLastRow() + 1;
  s.StartedTall = s.ScreenRows > 25;
  DetectAdapter(cx);
  cx.colours.CurrentColourScheme = s.ColourDisplay ? 3 : 0;
  s.StartCursorColumn = cx.crt.WhereX();
  s.StartCursorRow = cx.crt.WhereY();
}

std::size_t CellAddress(Context& cx, int column, int row) {
  // Negative offsets wrap to values past the page, where writes are ignored.
  const long offset = (long{row} - 1) * cx.screen.ScreenColumns + (column - 1);
  return static_cast<std::size_t>(offset * 2);
}

void WriteAt(Context& cx, int column, int row, std::string_view text, std::uint8_t attribute) {
  Store(cx, column, row, text, attribute);
}

void WriteText(Context& cx, int column, int row, std::string_view text) {
  text = text.substr(0, LongestText);
  // The pointer's cell comes from the driver's drawn position, which is what a position query
  // (function 3) reports, rather than from that query: the query takes the next queued report,
  // which belongs to the event wait, and with none queued waits as an idle poll does, which would
  // stall a screen drawn cell by cell. PutCell does the same.
  int pointerColumn = 0, pointerRow = 0;
  // The cell left of the text counts too.
  bool hide = DrawnMousePos(cx, pointerColumn, pointerRow) && pointerRow == row &&
              pointerColumn >= column - 1 && pointerColumn <= column - 1 + TextLength(text);
  if (hide) HideMouse(cx, cx.mouse.ScreenBlock);
  Store(cx, column, row, text, cx.crt.TextAttribute);
  if (hide) ShowMouse(cx, cx.mouse.ScreenBlock);
}

void WriteCentred(Context& cx, int row, std::string_view text) {
  text = text.substr(0, LongestText);
  WriteText(cx, 40 - TextLength(text) / 2, row, text);
}

void PutCell(Context& cx, int column, int rowFromZero, char character, std::uint8_t attribute) {
  int row = rowFromZero + 1;
  int pointerColumn = 0, pointerRow = 0;  // the drawn position, as in WriteText
  bool hide =
      DrawnMousePos(cx, pointerColumn, pointerRow) && pointerColumn == column && pointerRow == row;
  if (hide) HideMouse(cx, cx.mouse.ScreenBlock);
  Store(cx, column, row, std::string_view(&character, 1), attribute);
  if (hide) ShowMouse(cx, cx.mouse.ScreenBlock);
}

void ShadowRun(Context& cx, int column, int row, std::string_view text) {
  if (row + 1 > cx.screen.ScreenRows) return;
  int length = TextLength(text.substr(0, LongestText));
  for (int i = 1; i <= length && column + i + 1 <= cx.screen.ScreenColumns; ++i)
    cx.pc.video.Poke(CellAddress(cx, column + i + 1, row + 1) + 1, cx.screen.ShadowAttribute);
}

void SaveArea(Context& cx, int firstColumn, int firstRow, int lastColumn, int lastRow) {
  ScreenState& s = cx.screen;
  auto entry = std::make_unique<SavedArea>();
  entry->FirstColumn = firstColumn;
  entry->FirstRow = firstRow;
  entry->LastColumn = lastColumn;
  entry->LastRow = lastRow;
  std::size_t size = SavedAreaHeaderBytes + CellBytes(*entry);
  if (cx.pc.memory.LargestFreeBlock() < size + SaveAreaReserveBytes) {
    s.SaveFailed = true;
    ++s.RefusedSaves;
    return;
  }
  cx.pc.memory.Debit(size);
  s.SaveFailed = false;
  s.SaveStackEmpty = false;
  entry->Below = std::move(s.SaveTop);
  entry->RefusedBefore = s.RefusedSaves;
  s.RefusedSaves = 0;
  entry->Cells.resize(CellBytes(*entry));
  HideMouse(cx, cx.mouse.ScreenBlock);
  CopyArea(cx, *entry,
           [&](std::size_t address, std::uint8_t& cell) { cell = cx.pc.video.Peek(address); });
  ShowMouse(cx, cx.mouse.ScreenBlock);
  s.SaveTop = std::move(entry);
}

void RestoreArea(Context& cx) {
  ScreenState& s = cx.screen;
  // The restore paired with a refused save: the area below belongs to someone else.
  if (s.RefusedSaves > 0) {
    --s.RefusedSaves;
    return;
  }
  if (s.SaveStackEmpty || !s.SaveTop) return;
  std::unique_ptr<SavedArea> entry = std::move(s.SaveTop);
  HideMouse(cx, cx.mouse.ScreenBlock);
  CopyArea(cx, *entry,
           [&](std::size_t address, std::uint8_t& cell) { cx.pc.video.Poke(address, cell); });
  ShowMouse(cx, cx.mouse.ScreenBlock);
  s.SaveTop = std::move(entry->Below);
  s.SaveStackEmpty = !s.SaveTop;
  s.RefusedSaves = entry->RefusedBefore;
  cx.pc.memory.Credit(SavedAreaHeaderBytes + entry->Cells.size());
}

void SetBlink(Context& cx, bool brightBackgrounds) {
  PcCall::SetBlink(cx.pc, brightBackgrounds);
}

void SetBorder(Context& cx, std::uint8_t colour) {
  PcCall::SetBorder(cx.pc, colour);
}
