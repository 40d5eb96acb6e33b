#include "platform/pc.h"

Pc::Pc(Console& consoleSeam, Clock& clockSeam, PcSettings pcSettings)
    : console(consoleSeam),
      clock(clockSeam),
      settings(std::move(pcSettings)),
      dos(settings.drives),
      memory(settings.memoryBytes),
      cdrom(dos, settings.cdromVersion),
      keyboard(*this),
      mouse(*this),
      crt(*this) {
  video.mode = settings.monochrome ? 7 : 3;
}
