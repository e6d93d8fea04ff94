#pragma once
// The search statement as the program sends it to this machine's driver, so
// that a bare reference runs exactly what the program runs. Only the driver
// host adapts statements; a bench is a tool, not the program, and links the
// host's library for it rather than keep a copy that could drift.
#include <string>

#include "codedb/host/dialect.h"
#include "lookup/statements.h"

namespace bench {

inline std::string SentSearchStatementUtf8(const text::Text& text) {
  return text::ToUtf8(codedb::host::AdaptStatement(lookup::SearchStatement(text, text),
                                                   codedb::host::Dialect::kMdbTools));
}

}  // namespace bench
