#include "codedb/codedb.h"

namespace codedb {

Text AccessConnectionString(const Text& path) {
  Text connection = "ODBC;DBQ=" + path;
  const std::size_t last_backslash = text::FindLastSingleByteChar(path, '\\');
  if (last_backslash != std::string_view::npos) {
    connection += ";DefaultDir=" + path.substr(0, last_backslash);
  }
  connection += ";Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access;";
  return connection;
}

}  // namespace codedb
