#include "ui/qt_text.h"

#include <string_view>

namespace ui {

// Straight between code page 936 and the toolkit's UTF-16, no UTF-8 between.
QString ToQString(const text::Text& text) {
  const std::u16string utf16 = text::ToUtf16(text);
  return QString::fromUtf16(utf16.data(), static_cast<qsizetype>(utf16.size()));
}

text::Text FromQString(const QString& string) {
  return text::FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(string.utf16()),
                                             static_cast<std::size_t>(string.size())));
}

}  // namespace ui
