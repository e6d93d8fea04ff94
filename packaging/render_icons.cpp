// Writes the program's icon as a desktop's icon theme wants it:
// OUT_DIR/<n>x<n>/apps/zelvaro.png for every size the icon is drawn at.
// Pixmaps need a GUI application; run it with QT_QPA_PLATFORM=offscreen.
#include <cstdio>

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

#include "ui/app_icon.h"

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: render_icons OUT_DIR\n");
    return 2;
  }
  const QIcon icon = ui::AppIcon();
  for (const QSize& size : icon.availableSizes()) {
    const QString dir =
        QStringLiteral("%1/%2x%3/apps").arg(argv[1]).arg(size.width()).arg(size.height());
    const QString file = dir + QStringLiteral("/zelvaro.png");
    if (!QDir().mkpath(dir) || !icon.pixmap(size).save(file)) {
      std::fprintf(stderr, "render_icons: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
