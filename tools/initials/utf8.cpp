#include "tools/initials/utf8.h"

namespace initials {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool Continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The code point of the sequence at in[i], or kReplacement with length 1.
char32_t DecodeOne(std::string_view in, std::size_t i, std::size_t* length) {
  const auto lead = static_cast<unsigned char>(in[i]);
  *length = 1;
  if (lead < 0x80) return lead;
  std::size_t n;
  char32_t c, min;
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2, c = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3, c = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4, c = lead & 0x07, min = 0x10000;
  } else {
    return kReplacement;
  }
  if (in.size() - i < n) return kReplacement;
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(in[i + k]);
    if (!Continuation(b)) return kReplacement;
    c = c << 6 | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
  *length = n;
  return c;
}

}  // namespace

bool DecodeUtf8(std::string_view in, std::u32string& out) {
  bool valid = true;
  // Room for a code point a byte, the most there can be, cut to size at the end:
  // every name of a table passes here.
  std::size_t n = out.size();
  out.resize(n + in.size());
  for (std::size_t i = 0; i < in.size();) {
    // The common cases first: ASCII, and three bytes (Chinese) without a fault.
    const auto lead = static_cast<unsigned char>(in[i]);
    if (lead < 0x80) {
      out[n++] = lead;
      ++i;
      continue;
    }
    if (lead >= 0xE1 && lead <= 0xEC && in.size() - i >= 3 &&
        Continuation(static_cast<unsigned char>(in[i + 1])) &&
        Continuation(static_cast<unsigned char>(in[i + 2]))) {
      out[n++] =
          static_cast<char32_t>((lead & 0x0F) << 12 | (in[i + 1] & 0x3F) << 6 | (in[i + 2] & 0x3F));
      i += 3;
      continue;
    }
    std::size_t length;
    const char32_t c = DecodeOne(in, i, &length);
    // U+FFFD itself is three bytes; a replacement of one byte marks a fault.
    if (c == kReplacement && length == 1) valid = false;
    out[n++] = c;
    i += length;
  }
  out.resize(n);
  return valid;
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace initials
