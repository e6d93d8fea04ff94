#include "text/text.h"

#include "text/gb18030.h"
#include "text/utf8.h"

namespace text {
namespace {

bool IsAscii(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::size_t FindLastSingleByteChar(std::string_view text, char c) {
  std::size_t found = std::string_view::npos;
  for (std::size_t i = 0, length = 0; i < text.size(); i += length) {
    length = CharLengthAt(text, i);
    if (length == 1 && text[i] == c) found = i;
  }
  return found;
}

Text ReplaceStrayLeadBytes(std::string_view text) {
  Text out(text);
  for (std::size_t i = 0, length = 0; i < out.size(); i += length) {
    length = CharLengthAt(out, i);
    if (length == 1 && IsLeadByte(static_cast<unsigned char>(out[i]))) out[i] = '?';
  }
  return out;
}

std::string ToUtf8(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() * 3 / 2);
  const auto* at = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = at + text.size();
  while (at < end) {
    int length;
    utf8::Append(gb18030::Next(at, end, length), out);
    at += length;
  }
  return out;
}

Text FromUtf8(std::string_view input) {
  if (IsAscii(input)) return Text(input);
  // A short text is built on the stack, so the result gets its exact size
  // and, when small, no allocation at all.
  char small[256];
  if (input.size() * 2 <= sizeof small) return Text(small, gb18030::PutUtf8(input, small));
  Text out(input.size() * 2, '\0');
  out.resize(static_cast<std::size_t>(gb18030::PutUtf8(input, out.data()) - out.data()));
  return out;
}

}  // namespace text
