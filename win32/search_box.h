#pragma once
// The search box: a single-line edit box that reports every key going down in
// it, Alt combinations and automatic repeats included, before the box itself
// handles the key; a search takes its text from it.
#include <windows.h>

#include <functional>
#include <utility>

#include "lookup/search_text.h"
#include "text/text.h"

namespace win32 {

class SearchBox : public lookup::SearchTextSource {
 public:
  // The virtual-key code of a key going down in the box.
  using KeyDownHandler = std::function<void(WPARAM key)>;

  SearchBox(HWND parent, int control_id, const RECT& place, HFONT font);
  SearchBox(const SearchBox&) = delete;
  SearchBox& operator=(const SearchBox&) = delete;

  HWND Handle() const { return edit_; }
  // Called for every key going down from now on.
  void SetKeyDownHandler(KeyDownHandler on_key_down) { on_key_down_ = std::move(on_key_down); }
  // The box's current content; window's thread only.
  text::Text SearchText() override;

 private:
  static LRESULT CALLBACK Subclass(HWND edit, UINT message, WPARAM wparam, LPARAM lparam,
                                   UINT_PTR id, DWORD_PTR self);

  HWND edit_;
  KeyDownHandler on_key_down_;
};

}  // namespace win32
