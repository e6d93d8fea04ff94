// The conversion tables are data checked in with the program; here they meet
// the system's own converter, character by character.
#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

#include "tests/support/utf8.h"
#include "text/text.h"

namespace {

// One conversion through iconv; nullopt when it refuses the input.
std::optional<std::string> Iconv(const char* to, const char* from, const std::string& input) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in = input;
  std::string out(input.size() * 4 + 8, '\0');
  char* in_ptr = in.data();
  std::size_t in_left = in.size();
  char* out_ptr = out.data();
  std::size_t out_left = out.size();
  const bool ok = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  if (!ok || in_left != 0) return std::nullopt;
  out.resize(out.size() - out_left);
  return out;
}

TEST(Gb18030AgainstTheSystem, EveryCodePointEncodesAlike) {
  int differences = 0;
  for (char32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string utf8 = zelvaro::test::Utf8Of(cp);
    const std::optional<std::string> system = Iconv("GB18030", "UTF-8", utf8);
    const std::string ours = text::FromUtf8(utf8);
    if (ours != system.value_or("?")) {
      ADD_FAILURE() << std::hex << static_cast<unsigned>(cp);
      if (++differences > 10) return;
    }
  }
}

TEST(Gb18030AgainstTheSystem, EveryTwoAndFourByteSequenceDecodesAlike) {
  int differences = 0;
  auto check = [&](const std::string& bytes) {
    const std::optional<std::string> system = Iconv("UTF-8", "GB18030", bytes);
    // A sequence counts only where the system maps it back to itself.
    const bool round_trips = system && Iconv("GB18030", "UTF-8", *system) == bytes;
    const std::string expected = round_trips ? *system : "\xEF\xBF\xBD";
    if (text::ToUtf8(bytes).substr(0, expected.size()) != expected && ++differences <= 10) {
      ADD_FAILURE() << std::hex << static_cast<unsigned>(static_cast<unsigned char>(bytes[0]))
                    << ' ' << static_cast<unsigned>(static_cast<unsigned char>(bytes[1]));
    }
  };
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail != 0x7F) check({static_cast<char>(lead), static_cast<char>(trail)});
    }
  }
  for (int b1 = 0x81; b1 <= 0x84; ++b1) {
    for (int b2 = 0x30; b2 <= 0x39; ++b2) {
      for (int b3 = 0x81; b3 <= 0xFE; ++b3) {
        for (int b4 = 0x30; b4 <= 0x39; ++b4) {
          check({static_cast<char>(b1), static_cast<char>(b2), static_cast<char>(b3),
                 static_cast<char>(b4)});
        }
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
