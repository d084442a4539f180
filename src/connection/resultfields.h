#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

class PZInterfaceComponent;

namespace platform {
class LogBudget;
}

// The checks the interface server and its parts make on the fields of a target's results: a
// field of another shape than the connection's vocabulary gives is logged, within the peer's
// log budget, and skipped.
namespace PZResultFields {

bool isText(const QVariant &value);
bool isList(const QVariant &value);
bool isMap(const QVariant &value);

// "Ignoring <field> of "<result>": unexpected value <value>"
void logMalformed(platform::LogBudget &budget, const QString &result, const QString &field,
    const QVariant &value);

// The snapshot bytes of a result for the component; bytes past the bound are not kept (the
// component shows no snapshot), nor a value that is no bytes.
QByteArray snapshotData(
    const QVariant &image, const PZInterfaceComponent &component, platform::LogBudget &budget);

} // namespace PZResultFields
