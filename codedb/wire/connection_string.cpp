#include "codedb/wire/connection_string.h"

#include <string_view>

namespace codedb::wire {

std::vector<std::string_view> ConnectionAttributes(std::string_view connection_string) {
  std::vector<std::string_view> attributes;
  std::size_t start = 0;
  for (std::size_t i = 0, length = 0; i <= connection_string.size(); i += length) {
    length = i < connection_string.size() ? text::CharLengthAt(connection_string, i) : 1;
    if (i < connection_string.size() && !(length == 1 && connection_string[i] == ';')) continue;
    attributes.push_back(connection_string.substr(start, i - start));
    start = i + 1;
  }
  return attributes;
}

std::optional<std::string_view> AttributeValue(std::string_view attribute,
                                               std::string_view upper_key) {
  if (attribute.size() <= upper_key.size() || attribute[upper_key.size()] != '=') {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < upper_key.size(); ++i) {
    const char c = attribute[i];
    if ((c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c) != upper_key[i]) return std::nullopt;
  }
  return attribute.substr(upper_key.size() + 1);
}

text::Text DatabaseFileOf(const text::Text& connection_string) {
  for (const std::string_view attribute : ConnectionAttributes(connection_string)) {
    if (const auto file = AttributeValue(attribute, "DBQ")) return text::Text(*file);
  }
  return {};
}

}  // namespace codedb::wire
