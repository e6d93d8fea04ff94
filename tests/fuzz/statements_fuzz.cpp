// From typed text to the statement the Linux driver receives: whatever the
// bytes typed, the search statement the driver gets is the fixed statement
// with two patterns, each one literal the typed text cannot end, in the
// driver's own terms. Any statement at all is adapted without reading
// outside it, and split into parts that are the statement: SQL and literals
// by turns, each starting on a character, each closed literal its value
// quoted again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "codedb/host/brackets.h"
#include "codedb/host/dialect.h"
#include "codedb/host/statement_parts.h"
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

// A literal's text from its value: quoted, each quote inside doubled.
std::string Quoted(std::string_view value) {
  std::string out = "'";
  for (const char c : value) {
    out += c;
    if (c == '\'') out += c;
  }
  return out + "'";
}

void CheckParts(std::string_view statement) {
  const std::vector<codedb::host::StatementPart> parts = codedb::host::SplitAtLiterals(statement);
  std::size_t at = 0;  // where the part starts; a character starts there too
  std::size_t character = 0;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const codedb::host::StatementPart& part = parts[k];
    Check(!part.text.empty() && part.text.data() == statement.data() + at);
    Check(k == 0 || part.literal != parts[k - 1].literal);
    while (character < at) character += text::CharLengthAt(statement, character);
    Check(character == at);
    if (part.closed) {
      Check(part.literal && part.text == Quoted(part.value));
    } else if (part.literal) {
      Check(k + 1 == parts.size() && part.text[0] == '\'');
    } else {
      Check(part.text.find('\'') == std::string_view::npos);  // a quote here would open a literal
    }
    at += part.text.size();
  }
  Check(at == statement.size());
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
  CheckParts(typed);
  return 0;
}
