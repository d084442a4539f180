#pragma once

#include <QString>
#include <QVariant>

// The reason a target gave for refusing an edit, as the window shows it: where the target
// named the refused value in its own description of it (platform::describe(), cut short when
// long), the value shows as the inspector shows it (PZValueText) instead.
namespace PZRefusalText {

QString reason(const QString &reason, const QVariant &value);

} // namespace PZRefusalText
