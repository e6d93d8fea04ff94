/*
 * Builds the main window's look in Qt and nothing more. It is a fixed-size window centred on the
 * primary screen, holding a red keep-on-top check box, a database component, a query button, a
 * result view over its own model and a search box, each at a fixed pixel place. The controls are
 * created in tab and stacking order, then the tab chain is set explicitly and the search box takes
 * the focus. The header's accessors hand the controls out to the code that wires them.
 */
#include "ui/window_shell.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QPalette>
#include <QPushButton>
#include <QScreen>

#include "ui/app_icon.h"
#include "ui/database_component.h"
#include "ui/result_model.h"
#include "ui/result_view.h"
#include "ui/search_box.h"

namespace ui {
namespace {

// The window's outer size on the platform the placement rule was made for.
constexpr int kPlacementWidth = 408;
constexpr int kPlacementHeight = 301;

}  // namespace

WindowShell::WindowShell()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint) {
  setWindowTitle(QStringLiteral("Zelvaro"));
  setWindowIcon(AppIcon());
  setFixedSize(kClientWidth, kClientHeight);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    // move() places the frame's corner, so the outer size is what gets centred: on a 1920×1080
    // screen the corner lands at (756, 389).
    move((area.width() - kPlacementWidth) / 2, (area.height() - kPlacementHeight) / 2);
  }

  // Created in tab and stacking order.
  keep_on_top_ = new QCheckBox(QStringLiteral("勾选置顶"), this);
  keep_on_top_->setObjectName(QStringLiteral("keepOnTop"));
  keep_on_top_->setGeometry(328, 23, 80, 24);
  keep_on_top_->setFocusPolicy(Qt::StrongFocus);
  QPalette red = keep_on_top_->palette();
  red.setColor(QPalette::WindowText, QColor(255, 0, 0));
  red.setColor(QPalette::ButtonText, QColor(255, 0, 0));
  keep_on_top_->setPalette(red);

  auto* database = new DatabaseComponent(this);
  database->setObjectName(QStringLiteral("database"));

  query_button_ = new QPushButton(QStringLiteral("查询"), this);
  query_button_->setObjectName(QStringLiteral("query"));
  query_button_->setGeometry(249, 16, 72, 32);
  query_button_->setAutoDefault(false);
  query_button_->setDefault(false);
  query_button_->setFocusPolicy(Qt::StrongFocus);

  model_ = new ResultModel(this);
  result_list_ = new ResultView(this);
  result_list_->setObjectName(QStringLiteral("results"));
  result_list_->setModel(model_);
  // Spans x from -2 to 402 and y from 64 to 272, the client's width and height, so its left border
  // is clipped off.
  result_list_->setGeometry(-2, 64, 404, 208);

  search_box_ = new ui::SearchBox(this);
  search_box_->setObjectName(QStringLiteral("search"));
  search_box_->setGeometry(9, 16, 232, 32);

  setTabOrder(keep_on_top_, query_button_);
  setTabOrder(query_button_, result_list_);
  setTabOrder(result_list_, search_box_);
  search_box_->setFocus();
}

}  // namespace ui
