#pragma once
// The search box: a plain line edit that reports every key-down before it
// edits the text, and is where a search takes its text from.
#include <QLineEdit>

#include "lookup/search_text.h"

namespace ui {

class SearchBox : public QLineEdit, public lookup::SearchTextSource {
  Q_OBJECT

 public:
  explicit SearchBox(QWidget* parent);

  // The box's current text; window's thread only.
  text::Text SearchText() override;

 signals:
  // Emitted before the box handles the key; the key then reaches the box as usual.
  void KeyDown(int key, Qt::KeyboardModifiers modifiers);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace ui
