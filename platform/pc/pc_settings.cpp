// The machine's settings from the environment.
#include <cstdlib>

#include "platform/pc/pc.h"

#include "platform/core/quoted_setting.h"
#include "platform/dos/names.h"

namespace {

// The value of a variable that is set and not empty: an empty value counts as unset, for every
// setting alike (as "VOR_DRIVES= vorline" is written to undo an exported map).
std::optional<std::string_view> Setting(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string_view(value);
}

}  // namespace

bool ReadPcSettings(PcSettings& settings, std::string& error) {
  settings = PcSettings{};
  error.clear();
  if (auto drives = Setting("VOR_DRIVES")) {
    auto map = ParseDriveMap(*drives, error);
    if (!map) return false;
    settings.drives = std::move(*map);
  } else {
    settings.drives = DefaultDriveMap();
  }
  if (auto memory = Setting("VOR_MEMORY")) {
    auto bytes = MemoryBudget::ParseSetting(*memory, error);
    if (!bytes) return false;
    settings.memoryBytes = *bytes;
  }
  if (auto version = Setting("VOR_MSCDEX")) {
    auto parsed = CdromExtensions::ParseSetting(*version, error);
    if (!parsed) return false;
    settings.cdromVersion = *parsed;
  }
  if (auto mouse = Setting("VOR_MOUSE")) {
    std::string_view value = *mouse;
    if (value == "0" || SameNameIgnoringCase(value, "off"))
      settings.mouse = false;
    else if (value == "1" || SameNameIgnoringCase(value, "on"))
      settings.mouse = true;
    else {
      error = "VOR_MOUSE: " + QuotedSetting(*mouse) + " is neither on (1) nor off (0)";
      return false;
    }
  }
  settings.monochrome = Setting("NO_COLOR").has_value();
  return true;
}
