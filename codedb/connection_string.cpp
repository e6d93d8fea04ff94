#include "codedb/connection_string.h"

#include <string_view>

#include "codedb/codedb.h"

namespace codedb {
namespace {

bool IsKey(std::string_view attribute, std::string_view upper_key) {
  if (attribute.size() <= upper_key.size() || attribute[upper_key.size()] != '=') return false;
  for (std::size_t i = 0; i < upper_key.size(); ++i) {
    const char c = attribute[i];
    if ((c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c) != upper_key[i]) return false;
  }
  return true;
}

}  // namespace

Text AccessConnectionString(const Text& path) {
  Text connection = "ODBC;DBQ=" + path;
  const std::size_t last_backslash = text::FindLastSingleByteChar(path, '\\');
  if (last_backslash != std::string_view::npos) {
    connection += ";DefaultDir=" + path.substr(0, last_backslash);
  }
  connection += ";Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access;";
  return connection;
}

Text DatabaseFileOf(const Text& connection_string) {
  const std::string_view whole = connection_string;
  std::size_t start = 0;
  for (std::size_t i = 0, length = 0; i <= whole.size(); i += length) {
    length = i < whole.size() ? text::CharLengthAt(whole, i) : 1;
    if (i < whole.size() && !(length == 1 && whole[i] == ';')) continue;
    const std::string_view attribute = whole.substr(start, i - start);
    if (IsKey(attribute, "DBQ")) return Text(attribute.substr(4));
    start = i + 1;
  }
  return {};
}

}  // namespace codedb
