#pragma once

#include <QString>
#include <QVariant>

// The reason a target gave for refusing an edit of a key, as the window shows it: where the
// target named the refused value in its own description of it (platform::describe(), cut short
// when long), the value shows as the inspector shows it (PZValueText) instead; where it named the
// key in straight quotes, the name the inspector shows it under stands in the window's quotes.
namespace PZRefusalText {

QString reason(
    const QString &reason, const QVariant &value, const QString &key, const QString &shownName);

} // namespace PZRefusalText
