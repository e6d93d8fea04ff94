#pragma once
// The search box: a single-line edit box that reports every key going down in
// it, Alt combinations and automatic repeats included, before the box itself
// handles the key.
#include <windows.h>

#include <functional>

#include "text/text.h"

namespace win32 {

class SearchBox {
 public:
  // The virtual-key code of a key going down in the box.
  using KeyDownHandler = std::function<void(WPARAM key)>;

  SearchBox(HWND parent, int control_id, const RECT& place, HFONT font, KeyDownHandler on_key_down);
  SearchBox(const SearchBox&) = delete;
  SearchBox& operator=(const SearchBox&) = delete;

  HWND Handle() const { return edit_; }
  // The box's current content.
  text::Text Text() const;

 private:
  static LRESULT CALLBACK Subclass(HWND edit, UINT message, WPARAM wparam, LPARAM lparam,
                                   UINT_PTR id, DWORD_PTR self);

  HWND edit_;
  KeyDownHandler on_key_down_;
};

}  // namespace win32
