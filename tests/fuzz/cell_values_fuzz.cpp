// The table writer's column types and cell values as typed on its command
// line and in a CSV: any text either gives a value of the column's kind or a
// fault that says why, never a crash; a fault leaves no value behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/mdbwrite/value_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  // The first byte picks how the rest is read: as a column type, or as a
  // field for one of the column kinds.
  static const char* const kTypes[] = {"text(20)", "memo",      "byte",   "integer",
                                       "long",     "single",    "double", "datetime",
                                       "yesno",    "binary(8)", "ole"};
  constexpr std::size_t kTypeCount = sizeof kTypes / sizeof kTypes[0];
  const std::size_t pick = data[0] % (kTypeCount + 1);
  if (pick == kTypeCount) {
    mdbwrite::ParseColumnType(text);
    return 0;
  }
  const std::optional<jet4::Column> column = mdbwrite::ParseColumnType(kTypes[pick]);
  if (!column) std::abort();
  mdbwrite::CsvField field;
  field.text = std::string(text);
  field.quoted = (data[0] & 0x80) != 0;
  jet4::Value value;
  std::string fault;
  if (mdbwrite::ParseCell(*column, field, &value, &fault)) {
    if (!fault.empty()) std::abort();
  } else if (fault.empty()) {
    std::abort();
  }
  return 0;
}
