#include "box_watcher.h"

#include <QAbstractButton>
#include <QApplication>

namespace uitest {

BoxWatcher::BoxWatcher(const QWidget* watched, std::function<void(const SeenBox&)> on_box)
    : watched_(watched), on_box_(std::move(on_box)) {
  connect(&timer_, &QTimer::timeout, this, &BoxWatcher::Poll);
  timer_.start(10);
}

void BoxWatcher::Poll() {
  // on_box may wait with the box up; no nested polls meanwhile.
  timer_.stop();
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (!box || !box->isVisible()) continue;
    SeenBox seen;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.has_icon_pixmap = !box->iconPixmap().isNull();
    seen.buttons = box->standardButtons();
    seen.has_parent = box->parentWidget() != nullptr;
    seen.modality = box->windowModality();
    seen.watched_window_visible = watched_ && watched_->isVisible();
    seen_.push_back(seen);
    if (on_box_) on_box_(seen);
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
      ok->click();
    } else {
      box->reject();
    }
  }
  timer_.start();
}

QString OneLine(const QString& text) {
  QString line = text;
  line.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  line.replace(QLatin1Char('\r'), QLatin1String("\\r"));
  line.replace(QLatin1Char('\n'), QLatin1String("\\n"));
  return line;
}

}  // namespace uitest
