#include "tools/platform/code_pages.h"

#ifdef _WIN32
#include <windows.h>

#include <algorithm>

#include "text/utf8.h"
#include "tools/platform/windows_text.h"
#else
#include <errno.h>
#include <iconv.h>
#endif

namespace platform {
namespace {

#ifdef _WIN32

constexpr UINT kGb18030 = 54936;
constexpr UINT kGbk = 936;

// Bytes of the GB18030 character starting at in[i]: one below 0x80, four
// when a digit follows the lead byte, else two. Whether they are valid is the
// converter's to say.
std::size_t Gb18030CharLength(std::string_view in, std::size_t i) {
  const auto lead = static_cast<unsigned char>(in[i]);
  if (lead < 0x80 || i + 1 == in.size()) return 1;
  const auto second = static_cast<unsigned char>(in[i + 1]);
  return second >= '0' && second <= '9' ? 4 : 2;
}

// Bytes of the UTF-8 character starting at in[i] (valid UTF-8).
std::size_t Utf8CharLength(std::string_view in, std::size_t i) {
  const auto* at = reinterpret_cast<const unsigned char*>(in.data()) + i;
  int length;
  text::utf8::Next(at, at + (in.size() - i), length);
  return static_cast<std::size_t>(length);
}

// Converts from one code page to another through UTF-16: the whole text at
// once, and only when that fails character by character to find the fault.
template <class CharLength>
std::optional<std::size_t> Convert(UINT from, UINT to, std::string_view in, std::string& out,
                                   CharLength char_length) {
  using windows::AppendNarrow;
  using windows::AppendWide;
  out.clear();
  std::wstring wide;
  if (AppendWide(from, in, wide) && AppendNarrow(to, wide, true, out)) return std::nullopt;
  out.clear();
  for (std::size_t i = 0; i < in.size();) {
    const std::size_t n = std::min(char_length(in, i), in.size() - i);
    wide.clear();
    if (!AppendWide(from, in.substr(i, n), wide) || !AppendNarrow(to, wide, true, out)) return i;
    i += n;
  }
  return std::nullopt;
}

#else

// One iconv conversion, opened once a thread: opening costs more than converting a cell.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // Converts in whole; on a fault returns its offset, out holding the text before it.
  std::optional<std::size_t> Run(std::string_view in, std::string& out) {
    out.clear();
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return 0;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    char* src = const_cast<char*>(in.data());
    std::size_t src_left = in.size();
    char buffer[4096];
    while (src_left > 0) {
      char* dst = buffer;
      std::size_t dst_left = sizeof buffer;
      const std::size_t done = iconv(cd_, &src, &src_left, &dst, &dst_left);
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      // E2BIG only asks for more room; anything else is a fault at src.
      if (done == static_cast<std::size_t>(-1) && errno != E2BIG)
        return static_cast<std::size_t>(src - in.data());
    }
    return std::nullopt;
  }

 private:
  iconv_t cd_;
};

#endif

}  // namespace

#ifdef _WIN32

std::optional<std::size_t> Gb18030ToUtf8(std::string_view bytes, std::string& out) {
  // A Windows without the GB18030 code page reads at least its GBK part.
  const UINT from = IsValidCodePage(kGb18030) ? kGb18030 : kGbk;
  return Convert(from, CP_UTF8, bytes, out, Gb18030CharLength);
}

std::optional<std::size_t> Utf8ToCodePage936(std::string_view utf8, std::string& out) {
  return Convert(CP_UTF8, kGbk, utf8, out, Utf8CharLength);
}

#else

std::optional<std::size_t> Gb18030ToUtf8(std::string_view bytes, std::string& out) {
  thread_local Iconv converter("UTF-8", "GB18030");
  return converter.Run(bytes, out);
}

std::optional<std::size_t> Utf8ToCodePage936(std::string_view utf8, std::string& out) {
  thread_local Iconv converter("CP936", "UTF-8");
  return converter.Run(utf8, out);
}

#endif

}  // namespace platform
