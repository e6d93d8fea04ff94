#include "ico_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>

namespace {

// Little-endian fields, as the icon format wants them.
void PutU16(QByteArray& out, quint16 value) {
  out.append(static_cast<char>(value & 0xFF));
  out.append(static_cast<char>(value >> 8));
}

void PutU32(QByteArray& out, quint32 value) {
  PutU16(out, static_cast<quint16>(value & 0xFFFF));
  PutU16(out, static_cast<quint16>(value >> 16));
}

// The 256-pixel image as PNG, as Windows stores that size; the smaller ones as
// 32-bit bitmaps with alpha, which every Windows version reads.
QByteArray PngData(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

QByteArray BitmapData(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  const int size = image.width();
  QByteArray out;
  PutU32(out, 40);        // BITMAPINFOHEADER size
  PutU32(out, size);      // width
  PutU32(out, size * 2);  // height: the colours, then the mask
  PutU16(out, 1);         // planes
  PutU16(out, 32);        // bits per pixel
  PutU32(out, 0);         // no compression
  PutU32(out, size * size * 4);
  PutU32(out, 0);
  PutU32(out, 0);
  PutU32(out, 0);
  PutU32(out, 0);
  // Rows bottom up, each pixel blue, green, red, alpha.
  for (int y = size - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < size; ++x) PutU32(out, row[x]);
  }
  // The mask: a bit a pixel, rows padded to 32 bits; set where fully transparent.
  const int mask_row_bytes = ((size + 31) / 32) * 4;
  for (int y = size - 1; y >= 0; --y) {
    QByteArray mask_row(mask_row_bytes, '\0');
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < size; ++x) {
      if (qAlpha(row[x]) == 0)
        mask_row[x / 8] = static_cast<char>(mask_row[x / 8] | (0x80 >> (x % 8)));
    }
    out.append(mask_row);
  }
  return out;
}

}  // namespace

bool WriteIcoFile(const QList<QImage>& images, const QString& path) {
  QList<QByteArray> data;
  for (const QImage& image : images) {
    data.append(image.width() >= 256 ? PngData(image) : BitmapData(image));
  }
  QByteArray out;
  PutU16(out, 0);  // reserved
  PutU16(out, 1);  // an icon, not a cursor
  PutU16(out, static_cast<quint16>(images.size()));
  quint32 offset = 6 + 16 * images.size();
  for (int i = 0; i < images.size(); ++i) {
    const int size = images[i].width();
    out.append(static_cast<char>(size >= 256 ? 0 : size));  // 0 stands for 256
    out.append(static_cast<char>(size >= 256 ? 0 : size));
    out.append('\0');  // no palette
    out.append('\0');  // reserved
    PutU16(out, 1);    // planes
    PutU16(out, 32);   // bits per pixel
    PutU32(out, static_cast<quint32>(data[i].size()));
    PutU32(out, offset);
    offset += static_cast<quint32>(data[i].size());
  }
  for (const QByteArray& image_data : data) out.append(image_data);
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}
