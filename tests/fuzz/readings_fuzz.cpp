// The pinyin initials table's reader: any bytes either read as a table or fail
// with a message, never otherwise; a table that reads gives any name initials
// of letters and digits only, its own bytes read as a name included.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/initials/name_initials.h"
#include "tools/initials/readings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string fault;
  const std::optional<initials::Readings> readings = initials::Readings::Parse(bytes, &fault);
  if (!readings) {
    if (fault.empty()) std::abort();
    return 0;
  }
  initials::NameReader reader(*readings);
  const initials::NameInitials& read = reader.Read(bytes);
  for (char c : read.initials) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) std::abort();
  }
  for (const initials::Unread& u : read.unread) {
    if (u.index >= size) std::abort();  // an index into the name's characters
  }
  return 0;
}
