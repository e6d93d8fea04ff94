#include "text/gb18030.h"

#include <vector>

#include "text/gb18030_tables.h"
#include "text/text.h"
#include "text/utf8.h"

namespace text::gb18030 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kFirstSupplementary = 0x10000;
constexpr char32_t kLastCodePoint = 0x10FFFF;

// A four-byte sequence b1 b2 b3 b4 counts up as b4 fastest: 10 x 126 x 10 per b1.
constexpr int kFourByteSpan = 10 * 126 * 10;

char32_t TwoByteCodePoint(unsigned char lead, unsigned char trail) {
  return kTwoByteCodePoints[(lead - 0x81) * 191 + (trail - 0x40)];
}

int FourByteIndex(const unsigned char* b) {
  return (b[0] - 0x81) * kFourByteSpan + (b[1] - 0x30) * 1260 + (b[2] - 0x81) * 10 + (b[3] - 0x30);
}

struct Tables {
  // Per BMP code point: its bytes packed high byte first; 0 where it has none.
  std::vector<std::uint32_t> encode = std::vector<std::uint32_t>(0x10000, 0);
  // The few characters beyond the BMP that have a two-byte form, with it.
  std::vector<std::pair<char32_t, std::uint16_t>> supplementary_two_byte;
  // Four-byte sequences of the BMP (lead 0x81..0x84), by FourByteIndex; 0 where none.
  std::vector<char16_t> four_byte = std::vector<char16_t>(4 * kFourByteSpan, 0);

  // The data gives each sequence its code point; the other directions follow.
  Tables() {
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        const char32_t cp =
            TwoByteCodePoint(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
        const auto packed = static_cast<std::uint16_t>(lead << 8 | trail);
        if (cp >= kFirstSupplementary) {
          supplementary_two_byte.emplace_back(cp, packed);
        } else if (cp != 0) {
          encode[cp] = packed;
        }
      }
    }
    for (std::size_t i = 0; i < kFourByteRunCount; ++i) {
      const FourByteRun& run = kFourByteRuns[i];
      for (std::uint32_t cp = run.first; cp <= run.last; ++cp) {
        const int index = run.index + static_cast<int>(cp - run.first);
        four_byte[index] = static_cast<char16_t>(cp);
        encode[cp] = PackFourByte(index);
      }
    }
  }

  // The bytes of the sequence counted `index` from 0x81 0x30 0x81 0x30, packed.
  static std::uint32_t PackFourByte(int index) {
    const std::uint32_t b4 = 0x30 + index % 10;
    const std::uint32_t b3 = 0x81 + index / 10 % 126;
    const std::uint32_t b2 = 0x30 + index / 1260 % 10;
    const std::uint32_t b1 = 0x81 + index / kFourByteSpan;
    return b1 << 24 | b2 << 16 | b3 << 8 | b4;
  }
};

// Built on first use; a function-local static is initialised once, thread-safely.
const Tables& GetTables() {
  static const Tables tables;
  return tables;
}

// Writes a packed form (two or four bytes, high byte first).
char* PutPacked(std::uint32_t packed, char* to) {
  if (packed > 0xFFFF) {
    *to++ = static_cast<char>(packed >> 24);
    *to++ = static_cast<char>(packed >> 16);
  }
  *to++ = static_cast<char>(packed >> 8);
  *to++ = static_cast<char>(packed);
  return to;
}

char* PutWith(const Tables& tables, char32_t cp, char* to) {
  if (cp < 0x80) {
    *to++ = static_cast<char>(cp);
    return to;
  }
  if (cp < kFirstSupplementary) {
    const std::uint32_t packed = tables.encode[cp];
    if (packed == 0) {
      *to++ = '?';
      return to;
    }
    return PutPacked(packed, to);
  }
  if (cp > kLastCodePoint) {
    *to++ = '?';
    return to;
  }
  for (const auto& [supplementary, packed] : tables.supplementary_two_byte) {
    if (supplementary == cp) return PutPacked(packed, to);
  }
  // The supplementary planes follow each other from 0x90 0x30 0x81 0x30 on.
  std::uint32_t linear = cp - kFirstSupplementary;
  to[3] = static_cast<char>(0x30 + linear % 10);
  linear /= 10;
  to[2] = static_cast<char>(0x81 + linear % 126);
  linear /= 126;
  to[1] = static_cast<char>(0x30 + linear % 10);
  to[0] = static_cast<char>(0x90 + linear / 10);
  return to + 4;
}

}  // namespace

char* Put(char32_t cp, char* to) { return PutWith(GetTables(), cp, to); }

char* PutUtf8(std::string_view utf8, char* to) {
  const Tables& tables = GetTables();
  const auto* at = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = at + utf8.size();
  while (at < end) {
    if (*at < 0x80) {
      *to++ = static_cast<char>(*at++);
      continue;
    }
    int length;
    const char32_t cp = utf8::Next(at, end, length);
    if (cp == utf8::kMalformed) {
      *to++ = '?';
    } else {
      to = PutWith(tables, cp, to);
    }
    at += length;
  }
  return to;
}

char32_t Next(const unsigned char* at, const unsigned char* end, int& length) {
  // Where a character ends is CharLengthAt's to say; only its code point is decoded here.
  length = static_cast<int>(CharLengthAt(
      std::string_view(reinterpret_cast<const char*>(at), static_cast<std::size_t>(end - at)), 0));
  const unsigned char lead = at[0];
  if (lead < 0x80) return lead;
  if (length == 2) {
    const char32_t cp = TwoByteCodePoint(lead, at[1]);
    return cp == 0 ? kReplacement : cp;
  }
  if (length != 4) return kReplacement;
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

}  // namespace text::gb18030
