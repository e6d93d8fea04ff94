#include "ui/clipboard_copy.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace ui {

void CopyToClipboard(const text::Text& text) {
  QGuiApplication::clipboard()->setText(QString::fromUtf8(text::ToUtf8(text)));
}

}  // namespace ui
