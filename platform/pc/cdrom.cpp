// The CD-ROM extensions over the drive map.
#include "platform/pc/cdrom.h"

#include <charconv>

#include "platform/core/quoted_setting.h"
#include "platform/dos/dos.h"

namespace {

// Takes the whole text as a decimal number from 0 to 255; an empty text, a sign, trailing
// characters or 256 give nothing.
std::optional<std::uint8_t> SmallNumber(std::string_view text) {
  unsigned value = 0;
  auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || problem != std::errc() || end != text.data() + text.size() || value > 255)
    return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

}  // namespace

std::optional<CdromVersion> CdromExtensions::ParseSetting(std::string_view value,
                                                          std::string& error) {
  error.clear();
  std::size_t dot = value.find('.');
  if (dot != std::string_view::npos) {
    auto major = SmallNumber(value.substr(0, dot));
    // Only the first dot splits, so "2.2.3" leaves "2.3" here and fails. The minor is a plain
    // number: "2.5" means minor 5, not 50.
    auto minor = SmallNumber(value.substr(dot + 1));
    if (major && minor) return CdromVersion{*major, *minor};
  }
  error = "VOR_MSCDEX: " + QuotedSetting(value) +
          " is not a version of the form MAJOR.MINOR (such as 2.23, or 0.0 for none)";
  return std::nullopt;
}

bool CdromExtensions::Installed() const {
  if (version_.major == 0 && version_.minor == 0) return false;
  for (const auto& drive : dos_.Drives())
    if (drive.kind == DriveKind::Cdrom) return true;
  return false;
}

void CdromExtensions::Interrupt2F(Registers& r) const {
  if (!Installed()) return;
  if (r.ax == 0x150B) {
    // CX is checked before the cast, so 26 and up never becomes a letter past Z.
    const Drive* drive = r.cx < 26 ? dos_.FindDrive(static_cast<char>('A' + r.cx)) : nullptr;
    r.ax = drive && drive->kind == DriveKind::Cdrom ? 0x5AD4 : 0;
    // Set for a drive that is no CD-ROM too; AX alone tells the two apart.
    r.bx = 0xADAD;
  } else if (r.ax == 0x150C && version_.major >= 2) {  // older drivers lack the call: BX stays
    // Major in the high byte, minor in the low: 2.23 gives BX 0217h.
    r.bx = Registers::Word(version_.major, version_.minor);
  }
}
