// Writes the program's icon, drawn by its own code at every size it has:
//   render_icons OUT_DIR      as a desktop's icon theme wants it,
//                             OUT_DIR/<n>x<n>/apps/zelvaro.png;
//   render_icons --ico FILE   as one Windows icon file.
// Pixmaps need a GUI application; run it with QT_QPA_PLATFORM=offscreen.
#include <cstdio>
#include <cstring>

#include <QDir>
#include <QGuiApplication>
#include <QList>
#include <QPixmap>

#include "ico_file.h"
#include "ui/app_icon.h"

namespace {

int WriteThemeIcons(const QIcon& icon, const char* out_dir) {
  for (const QSize& size : icon.availableSizes()) {
    const QString dir =
        QStringLiteral("%1/%2x%3/apps").arg(out_dir).arg(size.width()).arg(size.height());
    const QString file = dir + QStringLiteral("/zelvaro.png");
    if (!QDir().mkpath(dir) || !icon.pixmap(size).save(file)) {
      std::fprintf(stderr, "render_icons: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}

int WriteIcon(const QIcon& icon, const char* file) {
  QList<QImage> images;
  for (const QSize& size : icon.availableSizes()) images.append(icon.pixmap(size).toImage());
  if (!WriteIcoFile(images, QString::fromLocal8Bit(file))) {
    std::fprintf(stderr, "render_icons: cannot write %s\n", file);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc == 2) return WriteThemeIcons(ui::AppIcon(), argv[1]);
  if (argc == 3 && std::strcmp(argv[1], "--ico") == 0) return WriteIcon(ui::AppIcon(), argv[2]);
  std::fprintf(stderr, "usage: render_icons OUT_DIR | render_icons --ico FILE\n");
  return 2;
}
