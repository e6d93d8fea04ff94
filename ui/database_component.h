#pragma once
// The window's database component: an invisible child that owns the code
// database connection. Shared, so a worker still reading after the window is
// gone keeps the connection object alive.
#include <memory>

#include <QWidget>

#include "codedb/codedb.h"

namespace ui {

class DatabaseComponent : public QWidget {
  Q_OBJECT

 public:
  explicit DatabaseComponent(QWidget* parent);

  const std::shared_ptr<codedb::CodeDatabase>& Database() const { return database_; }

 private:
  std::shared_ptr<codedb::CodeDatabase> database_;
};

}  // namespace ui
