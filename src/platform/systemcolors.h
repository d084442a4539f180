#pragma once

#include "platform/valuetypes.h"

#include <QList>
#include <QPair>
#include <QString>

namespace platform {

// The colours of the "System" colour list, by name in the list's order, with the values they
// stand for here. A named colour of that list is drawn, and applied in a target, as its value.
const QList<QPair<QString, Color>> &systemColors();

} // namespace platform
