#pragma once
// The program's icon, drawn in code.
#include <QIcon>

namespace ui {

// A code tag under a magnifier, at 256, 128, 64, 48, 32 and 16 pixels.
QIcon AppIcon();

}  // namespace ui
