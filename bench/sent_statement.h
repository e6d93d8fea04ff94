#pragma once
// The search statement as this machine's driver receives it, so that a bare
// reference runs exactly what the program runs. The bench keeps its own copy
// of the one rewrite the driver host makes to such a statement (`like` becomes
// `ilike` when the text holds a letter with a case) rather than reach into the
// host; the benches see any drift, as the bare loop then lists other rows.
#include <optional>
#include <string>

#include "text/text.h"

namespace bench {

// Nullopt for a text with a quote or `_`, which the host rewrites further.
inline std::optional<std::string> SentSearchStatementUtf8(const text::Text& search) {
  // In UTF-8 every byte below 0x80 is a character of its own.
  const std::string utf8 = text::ToUtf8(search);
  if (utf8.find_first_of("'_") != std::string::npos) return std::nullopt;
  const std::string like = text::HasCasedLetter(search) ? "ilike" : "like";
  const std::string pattern = "'%" + utf8 + "%'";
  return "select * from babm where name1 " + like + " " + pattern + " or jx " + like + " " +
         pattern;
}

}  // namespace bench
