#include "lookup/text.h"

#include <iconv.h>

#include <cerrno>

namespace lookup {
namespace {

// One iconv descriptor per thread and direction: opening one is far dearer
// than a conversion, and a descriptor must not be shared between threads.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts input; an input sequence that cannot be converted is skipped
  // (bytes_per_skip at a time) and replaced by `replacement`.
  std::string Convert(std::string_view input, std::string_view replacement) {
    std::string out;
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.resize(input.size() * 2 + 8);
    char* in_ptr = const_cast<char*>(input.data());
    std::size_t in_left = input.size();
    std::size_t out_used = 0;
    while (in_left > 0) {
      char* out_ptr = out.data() + out_used;
      std::size_t out_left = out.size() - out_used;
      std::size_t rc = iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left);
      out_used = out.size() - out_left;
      if (rc != static_cast<std::size_t>(-1)) break;
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
      } else {  // EILSEQ or EINVAL: a malformed or cut-off sequence
        out.replace(out_used, replacement.size(), replacement);
        out_used += replacement.size();
        if (out.size() < out_used + 8) out.resize(out_used * 2 + 8);
        ++in_ptr;
        --in_left;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    out.resize(out_used);
    return out;
  }

 private:
  iconv_t cd_;
};

bool IsAscii(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::size_t FindLastSingleByteChar(std::string_view text, char c) {
  std::size_t found = std::string_view::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsLeadByte(static_cast<unsigned char>(text[i]))) {
      ++i;  // the trail byte is part of this character
    } else if (text[i] == c) {
      found = i;
    }
  }
  return found;
}

std::string ToUtf8(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  thread_local Converter converter("UTF-8", "GB18030");
  return converter.Convert(text, "\xEF\xBF\xBD");
}

Text FromUtf8(std::string_view utf8) {
  if (IsAscii(utf8)) return Text(utf8);
  thread_local Converter converter("GB18030", "UTF-8");
  return converter.Convert(utf8, "?");
}

}  // namespace lookup
