#include "lookup/gb18030.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace lookup::gb18030 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kFirstSupplementary = 0x10000;
constexpr char32_t kLastCodePoint = 0x10FFFF;

// A four-byte sequence b1 b2 b3 b4 counts up as b4 fastest: 10 x 126 x 10 per b1.
constexpr int kFourByteSpan = 10 * 126 * 10;

bool IsDigit(unsigned char byte) { return byte >= 0x30 && byte <= 0x39; }
bool IsLead(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
bool IsTwoByteTrail(unsigned char byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

int FourByteIndex(const unsigned char* b) {
  return (b[0] - 0x81) * kFourByteSpan + (b[1] - 0x30) * 1260 + (b[2] - 0x81) * 10 + (b[3] - 0x30);
}

struct Tables {
  // Per BMP code point: its bytes packed high byte first; 0 where it has none.
  std::vector<std::uint32_t> encode = std::vector<std::uint32_t>(0x10000, 0);
  // Two-byte sequences, indexed by (lead - 0x81) * 191 + (trail - 0x40); 0 where none.
  std::vector<char16_t> two_byte = std::vector<char16_t>(126 * 191, 0);
  // Four-byte sequences of the BMP (lead 0x81..0x84), by FourByteIndex; 0 where none.
  std::vector<char16_t> four_byte = std::vector<char16_t>(4 * kFourByteSpan, 0);

  // One conversion of the whole plane; a code point the converter cannot
  // encode is passed over and keeps no entry.
  Tables() {
    std::vector<std::uint32_t> code_points;
    for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
      if (cp < 0xD800 || cp > 0xDFFF) code_points.push_back(cp);  // surrogates are no characters
    }
    iconv_t cd = iconv_open("GB18030", "UTF-32LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) return;
    std::vector<unsigned char> out(code_points.size() * 4);
    std::size_t next = 0;
    while (next < code_points.size()) {
      char* in_ptr = reinterpret_cast<char*>(&code_points[next]);
      std::size_t in_left = (code_points.size() - next) * 4;
      char* out_ptr = reinterpret_cast<char*>(out.data());
      std::size_t out_left = out.size();
      const bool stopped =
          iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1);
      const std::size_t converted = code_points.size() - next - in_left / 4;
      // Every character here takes two bytes, or four when its second is a digit.
      const unsigned char* bytes = out.data();
      for (std::size_t i = 0; i < converted; ++i) {
        const int length = IsDigit(bytes[1]) ? 4 : 2;
        Record(code_points[next + i], bytes, length);
        bytes += length;
      }
      next += converted;
      if (stopped) {
        if (errno != EILSEQ) break;
        ++next;
      }
    }
    iconv_close(cd);
  }

  void Record(char32_t cp, const unsigned char* bytes, int length) {
    if (length == 2 && IsLead(bytes[0]) && IsTwoByteTrail(bytes[1])) {
      encode[cp] = bytes[0] << 8 | bytes[1];
      two_byte[(bytes[0] - 0x81) * 191 + (bytes[1] - 0x40)] = static_cast<char16_t>(cp);
    } else if (length == 4 && bytes[0] <= 0x84) {
      encode[cp] = std::uint32_t{bytes[0]} << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
      four_byte[FourByteIndex(bytes)] = static_cast<char16_t>(cp);
    }
  }
};

// Built on first use; a function-local static is initialised once, thread-safely.
const Tables& GetTables() {
  static const Tables tables;
  return tables;
}

}  // namespace

void PrepareTables() { GetTables(); }

char* Put(char32_t cp, char* to) {
  if (cp < 0x80) {
    *to++ = static_cast<char>(cp);
  } else if (cp < kFirstSupplementary) {
    const std::uint32_t packed = GetTables().encode[cp];
    if (packed == 0) {
      *to++ = '?';
    } else if (packed > 0xFFFF) {
      *to++ = static_cast<char>(packed >> 24);
      *to++ = static_cast<char>(packed >> 16);
      *to++ = static_cast<char>(packed >> 8);
      *to++ = static_cast<char>(packed);
    } else {
      *to++ = static_cast<char>(packed >> 8);
      *to++ = static_cast<char>(packed);
    }
  } else if (cp <= kLastCodePoint) {
    // The supplementary planes follow each other from 0x90 0x30 0x81 0x30 on.
    std::uint32_t linear = cp - kFirstSupplementary;
    to[3] = static_cast<char>(0x30 + linear % 10);
    linear /= 10;
    to[2] = static_cast<char>(0x81 + linear % 126);
    linear /= 126;
    to[1] = static_cast<char>(0x30 + linear % 10);
    to[0] = static_cast<char>(0x90 + linear / 10);
    to += 4;
  } else {
    *to++ = '?';
  }
  return to;
}

char32_t Next(const unsigned char* at, const unsigned char* end, int& length) {
  length = 1;
  const unsigned char lead = at[0];
  if (lead < 0x80) return lead;
  if (!IsLead(lead) || end - at < 2) return kReplacement;
  if (IsTwoByteTrail(at[1])) {
    length = 2;
    const char16_t cp = GetTables().two_byte[(lead - 0x81) * 191 + (at[1] - 0x40)];
    return cp == 0 ? kReplacement : cp;
  }
  if (!IsDigit(at[1]) || end - at < 4 || !IsLead(at[2]) || !IsDigit(at[3])) return kReplacement;
  length = 4;
  if (lead <= 0x84) {
    const char16_t cp = GetTables().four_byte[FourByteIndex(at)];
    return cp == 0 ? kReplacement : cp;
  }
  if (lead >= 0x90) {
    const char32_t cp =
        kFirstSupplementary +
        static_cast<char32_t>((lead - 0x90) * kFourByteSpan + (at[1] - 0x30) * 1260 +
                              (at[2] - 0x81) * 10 + (at[3] - 0x30));
    if (cp <= kLastCodePoint) return cp;
  }
  return kReplacement;
}

}  // namespace lookup::gb18030
