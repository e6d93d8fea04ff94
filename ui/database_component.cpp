#include "ui/database_component.h"

namespace ui {

DatabaseComponent::DatabaseComponent(QWidget* parent) : QWidget(parent) {
  setGeometry(200, 40, 26, 26);
  setFocusPolicy(Qt::NoFocus);
  // Explicitly hidden, so showing the window never shows it.
  hide();
}

}  // namespace ui
