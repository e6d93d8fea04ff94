#pragma once
// The search statement as this machine's driver receives it, so that a bare
// reference runs exactly what the program runs: the program's own statement,
// with the bench's copy of the one rewrite the driver host makes to it (`like`
// becomes `ilike` when the text holds a letter with a case) rather than reach
// into the host; the benches see any drift, as the bare loop then lists other
// rows.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "lookup/statements.h"
#include "text/text.h"

namespace bench {

// Nullopt for a text with a quote or `_`, which the host rewrites further.
inline std::optional<std::string> SentSearchStatementUtf8(const text::Text& search) {
  // In UTF-8 every byte below 0x80 is a character of its own.
  if (text::ToUtf8(search).find_first_of("'_") != std::string::npos) return std::nullopt;
  std::string statement = text::ToUtf8(lookup::SearchStatement(search, search));
  if (text::HasCasedLetter(search)) {
    // The first stands before any literal; the second holds quotes, which the
    // text cannot.
    using Rewrite = std::pair<std::string_view, std::string_view>;
    for (const auto& [from, to] : {Rewrite{"name1 like '", "name1 ilike '"},
                                   Rewrite{"' or jx like '", "' or jx ilike '"}}) {
      statement.replace(statement.find(from), from.size(), to);
    }
  }
  return statement;
}

}  // namespace bench
