/*
 * Checks and converts table and column names. CheckName applies the character and length rules and
 * returns UTF-16. StoredName encodes a name for the table definition, and FoldName produces the
 * ASCII-uppercased key used to compare names for duplicates.
 */
#include "tools/jet4/names.h"

#include "tools/jet4/text_codec.h"
#include "tools/jet4/writer.h"

namespace jet4 {

std::u16string CheckName(const std::string& name, const std::string& what) {
  std::u16string n;
  // A true result from Utf8ToUtf16 is treated as a failed conversion.
  if (Utf8ToUtf16(name, n)) throw WriteError(what + " is not valid UTF-8");
  if (n.empty()) throw WriteError(what + " is empty");
  // The limit counts UTF-16 units, so a character outside the Basic Multilingual Plane counts as
  // two.
  if (n.size() > kMaxNameLength) {
    throw WriteError(what + " " + name + " is too long (" + std::to_string(n.size()) + " > " +
                     std::to_string(kMaxNameLength) + " characters)");
  }
  if (n.front() == u' ') throw WriteError(what + " \"" + name + "\" starts with a space");
  for (char16_t c : n) {
    if (c < 0x20 || c == 0x7F || c == u'.' || c == u'!' || c == u'`' || c == u'[' || c == u']') {
      throw WriteError(what + " \"" + name + "\" holds a character names may not use");
    }
  }
  return n;
}

std::vector<std::uint8_t> StoredName(const Format& format, const std::string& name,
                                     const std::string& what) {
  std::vector<std::uint8_t> stored;
  if (format.unicode_text) {
    std::u16string units;
    Utf8ToUtf16(name, units);
    AppendUcs2(units, stored);
  } else if (auto missing = AppendCodePage936(name, stored)) {
    throw WriteError(what + " \"" + name + "\" holds " + CharacterNamed(name, *missing) +
                     ", which code page 936 lacks");
  }
  return stored;
}

std::u16string FoldName(std::u16string name) {
  for (char16_t& c : name) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return name;
}

}  // namespace jet4
