// Arbitrary host names through the DOS name mapping and back, and arbitrary DOS names to the host:
// aborts when a host name does not come back exactly (two host names would then share a DOS name),
// when a DOS form could not be one name of a DOS path, or when a DOS name leads to a host name that
// no directory can hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/dos/names.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // As a host name: no host name holds "/" or NUL.
  std::string host(bytes);
  for (char& c : host)
    if (c == '/' || c == '\0') c = '_';
  const std::string dos = HostNameToDos(host);
  Check(dos.find('\\') == std::string::npos && dos.find('/') == std::string::npos);
  Check(dos.find('\0') == std::string::npos);
  Check(DosNameToHost(dos) == host);
  Check(HostNameToDos(DosNameToHost(dos)) == dos);

  // As a DOS name typed in (one name of a path: no backslash).
  std::string typed(bytes.substr(0, bytes.find('\\')));
  typed.resize(typed.find('\0') == std::string::npos ? typed.size() : typed.find('\0'));
  const std::string named = DosNameToHost(typed);
  Check(named.find('/') == std::string::npos || typed.find('/') != std::string::npos);
  Check(named.find('\0') == std::string::npos);
  // Only an escape gives a control character, and only one that is the DOS form of its name.
  if (HoldsControlCharacter(named)) Check(HostNameToDos(named) == typed);
  return 0;
}
