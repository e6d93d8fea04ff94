#include "tools/initials/nfkc.h"

#include <algorithm>
#include <utility>

#include "tools/initials/unicode.h"

namespace initials {
namespace {

void Decompose(std::u32string_view in, Normalized& out) {
  for (std::size_t i = 0; i < in.size(); ++i) {
    AppendDecomposition(in[i], out.text);
    out.sources.resize(out.text.size(), i);
  }
}

// Sorts each run of combining marks by combining class, keeping the order
// of marks of the same class (canonical ordering).
void Reorder(Normalized& n) {
  std::vector<std::uint8_t> classes(n.text.size());
  for (std::size_t i = 0; i < n.text.size(); ++i) classes[i] = CombiningClassOf(n.text[i]);
  for (std::size_t i = 1; i < n.text.size(); ++i) {
    for (std::size_t j = i; j > 0 && classes[j] != 0 && classes[j - 1] > classes[j]; --j) {
      std::swap(classes[j - 1], classes[j]);
      std::swap(n.text[j - 1], n.text[j]);
      std::swap(n.sources[j - 1], n.sources[j]);
    }
  }
}

// Canonical composition: each character joins the last starter before it
// unless a character of the same or a higher class stands between them.
void Compose(Normalized& n) {
  if (n.text.empty()) return;
  std::size_t starter = 0, kept = 1;
  int last_class = CombiningClassOf(n.text[0]) == 0 ? 0 : 256;  // a leading mark blocks
  for (std::size_t i = 1; i < n.text.size(); ++i) {
    const char32_t c = n.text[i];
    const int c_class = CombiningClassOf(c);
    const char32_t composite = Composite(n.text[starter], c);
    if (composite != 0 && (last_class < c_class || last_class == 0)) {
      n.text[starter] = composite;
      continue;
    }
    if (c_class == 0) starter = kept;
    last_class = c_class;
    n.text[kept] = c;
    n.sources[kept] = n.sources[i];
    ++kept;
  }
  n.text.resize(kept);
  n.sources.resize(kept);
}

}  // namespace

void ToNfkc(std::u32string_view in, Normalized& out) {
  out.text.clear();
  out.sources.clear();
  if (IsNfkcStable(in)) {
    out.text.assign(in);
    for (std::size_t i = 0; i < in.size(); ++i) out.sources.push_back(i);
    return;
  }
  Decompose(in, out);
  Reorder(out);
  Compose(out);
}

}  // namespace initials
