#include "ui/qt_text.h"

namespace ui {

QString ToQString(const text::Text& text) { return QString::fromUtf8(text::ToUtf8(text)); }

text::Text FromQString(const QString& string) {
  const QByteArray utf8 = string.toUtf8();
  return text::FromUtf8({utf8.constData(), static_cast<std::size_t>(utf8.size())});
}

}  // namespace ui
