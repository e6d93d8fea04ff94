#include "ui/app_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ui {
namespace {

QPixmap DrawIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / 64.0, size / 64.0);  // drawn on a 64 x 64 grid

  // The tag: a card with a clipped corner and a punched hole.
  QPainterPath tag;
  tag.moveTo(6, 14);
  tag.lineTo(40, 14);
  tag.lineTo(54, 28);
  tag.lineTo(54, 50);
  tag.lineTo(6, 50);
  tag.closeSubpath();
  QPainterPath hole;
  hole.addEllipse(QPointF(44, 26), 3.5, 3.5);
  painter.setPen(QPen(QColor(20, 70, 140), 2.5));
  painter.setBrush(QColor(60, 130, 210));
  painter.drawPath(tag.subtracted(hole));

  // Code lines printed on the tag.
  painter.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(12, 26), QPointF(32, 26));
  painter.drawLine(QPointF(12, 35), QPointF(26, 35));
  painter.drawLine(QPointF(12, 44), QPointF(22, 44));

  // The magnifier over the lower right corner.
  painter.setPen(QPen(QColor(60, 60, 60), 5, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(50, 50), QPointF(60, 60));
  painter.setPen(QPen(QColor(60, 60, 60), 3.5));
  painter.setBrush(QColor(255, 255, 255, 200));
  painter.drawEllipse(QPointF(42, 42), 10, 10);
  return pixmap;
}

}  // namespace

QIcon AppIcon() {
  QIcon icon;
  for (int size : {256, 128, 64, 48, 32, 16}) icon.addPixmap(DrawIcon(size));
  return icon;
}

}  // namespace ui
