#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace codedb::wire {

// The attributes of a connection string, as split at each ';' that is a
// character of its own (never the trail byte of a double-byte one); the
// empty one after a final ';' included.
std::vector<std::string_view> ConnectionAttributes(std::string_view connection_string);

// The value of `attribute` when its key is `upper_key` (given in upper case),
// in any case; nullopt for another key.
std::optional<std::string_view> AttributeValue(std::string_view attribute,
                                               std::string_view upper_key);

// The DBQ attribute of a connection string (the database file), or empty.
text::Text DatabaseFileOf(const text::Text& connection_string);

}  // namespace codedb::wire
