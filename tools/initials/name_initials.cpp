#include "tools/initials/name_initials.h"

#include "tools/initials/unicode.h"
#include "tools/initials/utf8.h"

namespace initials {
namespace {

bool IsAsciiLetterOrDigit(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

const NameInitials& NameReader::Read(std::string_view utf8_name) {
  name_.clear();
  DecodeUtf8(utf8_name, name_);
  // Most names are in NFKC already, and each character stands where it was typed.
  const bool normalized = IsNfkcStable(name_);
  if (!normalized) ToNfkc(name_, normalized_);
  const std::u32string_view text = normalized ? std::u32string_view(name_) : normalized_.text;
  result_.initials.clear();
  result_.unread.clear();
  for (std::size_t i = 0; i < text.size();) {
    if (const Readings::Phrase* phrase = readings_.LongestPhraseAt(text.substr(i))) {
      result_.initials += phrase->initials;
      i += phrase->text.size();
      continue;
    }
    const char32_t c = text[i];
    if (IsAsciiLetterOrDigit(c)) {
      result_.initials += static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
    } else if (const char initial = readings_.InitialOf(c)) {
      result_.initials += initial;
    } else if (const char greek = GreekInitial(c)) {
      result_.initials += greek;
    } else if (!IsDropped(c)) {
      const std::size_t source = normalized ? i : normalized_.sources[i];
      result_.unread.push_back({source, name_[source], c});
    }
    ++i;
  }
  return result_;
}

}  // namespace initials
