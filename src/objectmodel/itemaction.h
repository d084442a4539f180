#pragma once

#include <QString>

class QObject;

// The action that an item (a menu item, a control) sends along the responder chain, kept on the
// item so that whoever shows it can validate it with platform::validateAction; empty for an item
// that sends none.
namespace platform {

void setItemAction(QObject *item, const QString &action);
QString itemAction(const QObject *item);

} // namespace platform
