// The table writer's CSV reader: any bytes either parse or fail with a
// CsvError, never otherwise; what parses keeps every field's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/mdbwrite/csv_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    std::size_t field_bytes = 0;
    for (const mdbwrite::CsvRecord& record : mdbwrite::ParseCsv(text)) {
      for (const mdbwrite::CsvField& field : record.fields) field_bytes += field.text.size();
    }
    // Quotes and separators only ever take bytes away.
    if (field_bytes > size) std::abort();
  } catch (const mdbwrite::CsvError&) {
  }
  return 0;
}
