// What the Linux console does in a way of its own: its cursor shapes, its shift state read apart
// from the bytes it sends, its tone generator, and no synchronized output.
#pragma once

#include <string_view>

// The one check for the Linux console: the terminal on fd is a virtual console, as the kernel
// says (TERM can name it in any terminal).
bool IsLinuxConsole(int fd);

// The cursor shapes in the console's own form (it has no DECSCUSR), and its default shape.
inline constexpr std::string_view LinuxCursorBlock = "\x1b[?6c";
inline constexpr std::string_view LinuxCursorUnderline = "\x1b[?2c";
inline constexpr std::string_view LinuxCursorDefault = "\x1b[?0c";

// The modifier keys (PcKeys::Modifier bits) held on a local Linux console, as its keyboard driver
// reports them; nothing where the terminal is not one. AltGr types characters of its own and is
// left out.
unsigned LinuxConsoleModifiers(int fd);

// Plays a tone on the console's speaker while the program goes on; false where it cannot.
bool LinuxConsoleTone(int fd, unsigned hertz, unsigned milliseconds);
