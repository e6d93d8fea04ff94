#include "ui/clipboard_copy.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace ui {

void CopyToClipboard(const lookup::Text& text) {
  QGuiApplication::clipboard()->setText(QString::fromUtf8(lookup::ToUtf8(text)));
}

}  // namespace ui
