#pragma once
// The search box: a plain line edit that reports every key-down before it
// edits the text.
#include <QLineEdit>

namespace ui {

class SearchBox : public QLineEdit {
  Q_OBJECT

 public:
  explicit SearchBox(QWidget* parent);

 signals:
  // Emitted before the box handles the key; the key then reaches the box as usual.
  void KeyDown(int key, Qt::KeyboardModifiers modifiers);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace ui
