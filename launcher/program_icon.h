// The program's icon, drawn in code: a red boxing glove on a dark tile.
#pragma once

#include <QIcon>
#include <QImage>

namespace kestrimo::launcher {

// At every size the window system may ask for, dense screens included.
QIcon programIcon();
// One square picture of the icon, `size` pixels a side.
QImage programIconImage(int size);

}  // namespace kestrimo::launcher
