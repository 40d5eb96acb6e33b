// --help and --version.
#include "platform/terminal/info_options.h"

#ifndef VOR_VERSION
// Used when the build defines no version, so --version then prints the name and 0. A value from
// the build needs its own quotes: a bare 1.0.0 would not compile.
#define VOR_VERSION "0"
#endif
#ifndef VOR_DOC_DIR
// No slash at the end, as WriteUsage appends "/README.md".
#define VOR_DOC_DIR "share/doc/vorline"
#endif

void WriteUsage(std::ostream& out, const ProgramInfo& program) {
  // The defaults in this text are literals, so a default changed where a variable is read must be
  // changed here too.
  out << "Usage: " << program.name << " [--help | --version]\n\n"
      << program.purpose
      << "Other arguments are ignored.\n\n"
         "Settings (environment variables, read once at start):\n"
         "  VOR_DRIVES  drive letters and host directories, LETTER=DIRECTORY[:KIND] separated\n"
         "              by ';' (kinds fixed, cdrom, removable, network), e.g.\n"
         "              'C=/srv/dos/c;D=/mnt/cd:cdrom;A=:removable'; default: A: without a\n"
         "              disk, C: the home directory, CD/DVD and removable media from D:, Z: /\n"
         "  VOR_MEMORY  the PC's heap in bytes (default 64 MiB)\n"
         "  VOR_MSCDEX  the CD-ROM extensions' version, MAJOR.MINOR (default 2.23, 0.0: none)\n"
         "  VOR_MOUSE   0 or off: no mouse; 1 or on (default): the terminal's mouse\n"
         "  ESCDELAY    milliseconds before a lone Esc counts as the Esc key (default 30)\n"
         "  NO_COLOR    any value: monochrome\n\n"
         "More in "
      << VOR_DOC_DIR << "/README.md\n";
}

void WriteVersion(std::ostream& out, const ProgramInfo& program) {
  out << program.name << " " << VOR_VERSION << "\n";
}

bool AnswerInfoOption(int argc, const char* const* argv, const ProgramInfo& program,
                      std::ostream& out) {
  // Starts past argv[0], the command itself; with no arguments the loop never runs and the result
  // is false.
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--help") {
      WriteUsage(out, program);
    } else if (argument == "--version") {
      WriteVersion(out, program);
    } else {
      // Skips the flush and return below: "x --version --help" passes over x, prints the version
      // and never reaches --help.
      continue;
    }
    out.flush();
    return true;
  }
  return false;
}
