/*
 * Tells the shape of a result's field by the exact type its QVariant stores, never by whether it
 * could be converted, and logs refusals within the budget the caller passes.
 */
#include "connection/resultfields.h"

#include "connection/connectionlog.h"
#include "connection/interfacecomponent.h"
#include "platform/logbudget.h"
#include "platform/value.h"

namespace PZResultFields {

// A number or byte array is not text here, though QVariant could convert it; an invalid value
// fails too.
bool isText(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QString;
}

bool isList(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QVariantList;
}

bool isMap(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QVariantMap;
}

void logMalformed(
    platform::LogBudget &budget, const QString &result, const QString &field, const QVariant &value)
{
    // One arg call fills all three places at once, so a "%1" inside a peer's text stays as it is.
    PZLogWithin(connectionLog, budget,
        QStringLiteral("Ignoring %1 of \"%2\": unexpected value %3")
            .arg(field, result, platform::describe(value)));
}

QByteArray snapshotData(
    const QVariant &image, const PZInterfaceComponent &component, platform::LogBudget &budget)
{
    // Without this test toByteArray would turn a string or number into bytes.
    if (image.metaType().id() != QMetaType::QByteArray)
        return {};
    const QByteArray data = image.toByteArray();
    // A snapshot of exactly the maximum length is still kept.
    if (data.size() <= PZInterfaceComponent::maxComponentImageBytes)
        return data;
    PZLogWithin(connectionLog, budget,
        QStringLiteral("Refused the snapshot of component %1: %2 bytes, more than %3")
            .arg(component.index())
            .arg(data.size())
            .arg(PZInterfaceComponent::maxComponentImageBytes));
    return {};
}

} // namespace PZResultFields
