#pragma once
// The database component's place among the window's controls: an invisible
// child that is never shown and never takes the focus. The connection itself
// belongs to the main window's lookup.
#include <QWidget>

namespace ui {

class DatabaseComponent : public QWidget {
  Q_OBJECT

 public:
  explicit DatabaseComponent(QWidget* parent);
};

}  // namespace ui
