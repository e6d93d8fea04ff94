#include "ui/search_box.h"

#include <limits>

#include <QKeyEvent>

#include "ui/qt_text.h"

namespace ui {

SearchBox::SearchBox(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(std::numeric_limits<int>::max());  // no limit beyond memory
  setFocusPolicy(Qt::StrongFocus);
}

text::Text SearchBox::SearchText() { return FromQString(text()); }

void SearchBox::keyPressEvent(QKeyEvent* event) {
  emit KeyDown(event->key(), event->modifiers());
  QLineEdit::keyPressEvent(event);
}

}  // namespace ui
