#pragma once
// Windows icon files (.ico): several sizes of one picture in one file.
#include <QImage>
#include <QList>
#include <QString>

// Writes the images, each square and at most 256 pixels wide, as one icon
// file. False when the file cannot be written.
bool WriteIcoFile(const QList<QImage>& images, const QString& path);
