// Writes the default VOR_SCAN.DAT, the one vorline creates beside itself, to the file named by
// its argument: the installation puts it into the program directory, which its users cannot
// write.
#include <fstream>
#include <iostream>

#include "vorline/infofile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: default_scan_file OUTPUT\n";
    return 2;
  }
  std::string_view text = DefaultScanFileText();
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (!out) {
    std::cerr << "default_scan_file: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
