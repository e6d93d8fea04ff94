// From typed text to the statement the Linux driver receives: whatever the
// bytes typed, the search statement the driver gets is the fixed statement
// with two patterns, each one literal the typed text cannot end, in the
// driver's own terms. Any statement at all is adapted without reading
// outside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "codedb/host/brackets.h"
#include "codedb/host/dialect.h"
#include "lookup/statements.h"
#include "text/text.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

// What the driver receives for a statement of ours, as the host sends it.
std::string Received(const text::Text& statement) {
  return text::ToUtf8(codedb::host::TranslateBrackets(
      codedb::host::AdaptStatement(statement, codedb::host::Dialect::kMdbTools), '`'));
}

// Takes `word` from the front of `rest`.
bool Take(std::string_view& rest, std::string_view word) {
  if (rest.substr(0, word.size()) != word) return false;
  rest.remove_prefix(word.size());
  return true;
}

// `like '...'` or `ilike '...'`, the pattern free of quotes, as this driver
// cannot read one inside a literal.
bool TakeLike(std::string_view& rest) {
  if (!Take(rest, "like '") && !Take(rest, "ilike '")) return false;
  const std::size_t close = rest.find('\'');
  if (close == std::string_view::npos) return false;
  rest.remove_prefix(close + 1);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const text::Text typed(reinterpret_cast<const char*>(data), size);
  std::string_view rest;
  const std::string received = Received(lookup::SearchStatement(typed, typed));
  rest = received;
  Check(Take(rest, "select * from babm where name1 ") && TakeLike(rest) && Take(rest, " or jx ") &&
        TakeLike(rest) && rest.empty());

  for (const codedb::host::Dialect dialect :
       {codedb::host::Dialect::kAccess, codedb::host::Dialect::kMdbTools}) {
    codedb::host::TranslateBrackets(codedb::host::AdaptStatement(typed, dialect), '"');
  }
  return 0;
}
