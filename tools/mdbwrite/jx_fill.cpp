#include "tools/mdbwrite/jx_fill.h"

#include <cstdio>
#include <variant>

#include "text/utf8.h"
#include "tools/initials/name_initials.h"
#include "tools/mdbwrite/code_table.h"

namespace mdbwrite {
namespace {

bool WantsFill(const jet4::Row& row, JxFill mode) {
  if (mode == JxFill::kOff) return false;
  if (mode == JxFill::kAll) return true;
  const auto* typed = std::get_if<std::string>(&row[kJxColumn]);
  return typed == nullptr || typed->empty();
}

// The character and its code point, "X U+XXXX": controls by code alone.
std::string Named(char32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return code;
  std::string named;
  text::utf8::Append(c, named);
  return named + " " + code;
}

// The character as typed, and as NFKC made it where that differs.
std::string Described(const initials::Unread& u) {
  const std::string typed = Named(u.typed);
  if (u.typed == u.character) return typed;
  return typed + " (" + Named(u.character) + " in NFKC)";
}

}  // namespace

bool WantsReadings(const jet4::Table& code_table, JxFill mode) {
  for (const jet4::Row& row : code_table.rows)
    if (WantsFill(row, mode)) return true;
  return false;
}

JxFillResult FillJx(jet4::Table& code_table, JxFill mode, const initials::Readings& readings) {
  const std::size_t room = static_cast<std::size_t>(CodeTableColumns()[kJxColumn].size);
  initials::NameReader reader(readings);
  JxFillResult result;
  for (std::size_t r = 0; r < code_table.rows.size(); ++r) {
    jet4::Row& row = code_table.rows[r];
    if (!WantsFill(row, mode)) continue;
    const auto* name = std::get_if<std::string>(&row[kName1Column]);
    const initials::NameInitials& read = reader.Read(name != nullptr ? *name : std::string_view());
    const std::string& initials = read.initials;
    for (const initials::Unread& u : read.unread) {
      result.notes.push_back(
          {r, u.index,
           "name1: no initial for " + Described(u) + "; jx filled as \"" + initials + "\""});
    }
    if (initials.size() > room) {
      result.notes.push_back({r, std::nullopt,
                              "jx cut to " + std::to_string(room) +
                                  " letters: the initials of name1 are " +
                                  std::to_string(initials.size()) + " long"});
    }
    row[kJxColumn].emplace<std::string>(initials, 0, room);
    ++result.filled;
    if (!read.unread.empty()) ++result.unread_rows;
  }
  return result;
}

}  // namespace mdbwrite
