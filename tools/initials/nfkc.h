#pragma once
// Unicode Normalization Form KC (UAX #15), keeping track of where each
// character of the result came from, so a character can be reported where
// the user typed it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace initials {

struct Normalized {
  std::u32string text;
  std::vector<std::size_t> sources;  // for each of text's characters, its input's index
};

// Normalizes in into out, whose buffers are reused.
void ToNfkc(std::u32string_view in, Normalized& out);

}  // namespace initials
