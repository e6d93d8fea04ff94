#pragma once
// The search statement as the program sends it to this machine's driver, so
// that a bare reference runs exactly what the program runs.
#include <string>

#include "codedb/dialect.h"
#include "lookup/statements.h"

namespace bench {

inline std::string SentSearchStatementUtf8(const text::Text& text) {
  return text::ToUtf8(
      codedb::AdaptStatement(lookup::SearchStatement(text, text), codedb::Dialect::kMdbTools));
}

}  // namespace bench
