#include "platform/terminal/linux_console.h"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include <algorithm>

#include "platform/core/pc_keys.h"

bool IsLinuxConsole(int fd) {
  // Only a virtual console answers the keyboard type request; a pty (an xterm run with TERM=linux,
  // or the Linux console reached over ssh) does not.
  char type = 0;
  return fd >= 0 && ioctl(fd, KDGKBTYPE, &type) == 0;
}

unsigned LinuxConsoleModifiers(int fd) {
  char state = 6;  // TIOCLINUX subcode: the shift state
  if (ioctl(fd, TIOCLINUX, &state) != 0) return 0;
  unsigned modifiers = 0;
  if (state & 1) modifiers |= PcKeys::Modifier::Shift;
  if (state & 4) modifiers |= PcKeys::Modifier::Ctrl;
  if (state & 8) modifiers |= PcKeys::Modifier::Alt;
  return modifiers;
}

bool LinuxConsoleTone(int fd, unsigned hertz, unsigned milliseconds) {
  // KDMKTONE: the duration in milliseconds above, the period in ticks of the PC's 1.19 MHz timer
  // below.
  constexpr unsigned TimerHertz = 1193180;
  const unsigned period = std::clamp(TimerHertz / hertz, 1U, 0xFFFFU);
  const unsigned duration = std::min(milliseconds, 0xFFFFU);
  return ioctl(fd, KDMKTONE, static_cast<unsigned long>((duration << 16) | period)) == 0;
}
