#pragma once
// The one border between the program's text and the toolkit's.
#include <QString>

#include "text/text.h"

namespace ui {

QString ToQString(const text::Text& text);
text::Text FromQString(const QString& string);

}  // namespace ui
