// The program's icon, drawn in code: a red boxing glove on a dark tile.
#pragma once

#include <QIcon>

namespace kestrimo::launcher {

QIcon programIcon();

}  // namespace kestrimo::launcher
