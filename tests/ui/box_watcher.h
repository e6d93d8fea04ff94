#pragma once
// Notes every message box that comes up and answers it with OK, so code that
// shows a box and waits can run inside a test.
#include <functional>
#include <vector>

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

namespace uitest {

struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool has_icon_pixmap = false;
  QMessageBox::StandardButtons buttons;
  bool has_parent = false;
  Qt::WindowModality modality = Qt::NonModal;
  bool watched_window_visible = false;  // the watched window, when the box came up
};

class BoxWatcher : public QObject {
 public:
  // watched: a window whose visibility is noted with each box (may be null).
  // on_box runs before the box is answered.
  explicit BoxWatcher(const QWidget* watched = nullptr,
                      std::function<void(const SeenBox&)> on_box = {});

  const std::vector<SeenBox>& Seen() const { return seen_; }

 private:
  void Poll();

  QPointer<const QWidget> watched_;
  std::function<void(const SeenBox&)> on_box_;
  std::vector<SeenBox> seen_;
  QTimer timer_;
};

// The box's text as one line, for printing.
QString OneLine(const QString& text);

}  // namespace uitest
