#include "tools/initials/utf8.h"

#include "text/utf8.h"

namespace initials {

bool DecodeUtf8(std::string_view in, std::u32string& out) {
  bool valid = true;
  // Room for a code point a byte, the most there can be, cut to size at the end:
  // every name of a table passes here.
  std::size_t n = out.size();
  out.resize(n + in.size());
  const auto* at = reinterpret_cast<const unsigned char*>(in.data());
  const auto* end = at + in.size();
  while (at < end) {
    int length;
    const char32_t c = text::utf8::Next(at, end, length);
    const bool malformed = c == text::utf8::kMalformed;
    valid &= !malformed;
    out[n++] = malformed ? 0xFFFD : c;
    at += length;
  }
  out.resize(n);
  return valid;
}

}  // namespace initials
