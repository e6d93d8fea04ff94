#pragma once
// The pinyin initials of a name, by this rule: the name is brought to NFKC
// first; then ASCII letters and digits are kept, upper-cased; a Chinese
// character gives the initial of its reading, a phrase's characters those
// of the phrase's reading (the longest phrase that starts there wins); a
// Greek letter gives the initial of its Latin name; punctuation and white
// space are dropped; any other character, and a Chinese character the
// readings do not know, gives nothing and is reported.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/initials/nfkc.h"
#include "tools/initials/readings.h"

namespace initials {

// A character that gave no initial: the index of the name's character it
// came from (counted in code points), that character, and what NFKC made of it.
struct Unread {
  std::size_t index;
  char32_t typed;
  char32_t character;
};

struct NameInitials {
  std::string initials;
  std::vector<Unread> unread;
};

// Reads names one after the other, reusing its buffers.
class NameReader {
 public:
  explicit NameReader(const Readings& readings) : readings_(readings) {}

  // The initials of a name given as UTF-8; a byte that is not UTF-8 is an
  // unread U+FFFD. Valid until the next call.
  const NameInitials& Read(std::string_view utf8_name);

 private:
  const Readings& readings_;
  std::u32string name_;
  Normalized normalized_;
  NameInitials result_;
};

}  // namespace initials
