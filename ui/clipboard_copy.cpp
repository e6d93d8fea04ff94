#include "ui/clipboard_copy.h"
#include "ui/qt_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace ui {

void CopyToClipboard(const text::Text& text) {
  QGuiApplication::clipboard()->setText(ToQString(text));
}

}  // namespace ui
