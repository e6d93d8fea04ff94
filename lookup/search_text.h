#pragma once
// Where a search routine takes its search text from.
#include <utility>

#include "text/text.h"

namespace lookup {

using text::Text;

// The search box's current text, read afresh on every call.
class SearchTextSource {
 public:
  virtual ~SearchTextSource() = default;
  virtual Text SearchText() = 0;
};

// A search text taken once, for a run that must not touch the search box.
class FixedSearchText : public SearchTextSource {
 public:
  explicit FixedSearchText(Text text) : text_(std::move(text)) {}
  Text SearchText() override { return text_; }

 private:
  Text text_;
};

}  // namespace lookup
