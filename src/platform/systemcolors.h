#pragma once

#include "platform/valuetypes.h"

#include <QList>
#include <QPalette>
#include <QString>

namespace platform {

// A colour of the "System" colour list: its name, the value it stands for here (how Ocellan
// draws it), and the part of an application's palette that plays it in a target.
struct SystemColor
{
    QString name;
    Color value;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The colours of the "System" list, in the list's order.
const QList<SystemColor> &systemColors();
// The colour of the list with that name; null for a name the list does not hold.
const SystemColor *systemColorNamed(const QString &name);

} // namespace platform
