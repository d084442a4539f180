/*
 * Carries a date edit's date and time to and from bindings as platform::Date values. The edit's
 * change signal is forwarded as valueChanged, value() reads the edit back, and incoming values
 * pass through localDate() before they reach it.
 */
#include "observation/dateeditadaptor.h"

#include "platform/valuetypes.h"

namespace {

// The date a value holds, in local time as the edit shows it; invalid for any other value.
QDateTime localDate(const QVariant &value)
{
    // The type must match exactly: a QDateTime or a string is not converted and gives an invalid
    // result.
    if (value.metaType() != QMetaType::fromType<platform::Date>())
        return {};
    return value.value<platform::Date>().toDateTime().toLocalTime();
}

} // namespace

DateEditAdaptor::DateEditAdaptor(QDateTimeEdit *dateEdit)
    : ControlAdaptor(dateEdit)
    , m_dateEdit(dateEdit)
{
    connect(dateEdit, &QDateTimeEdit::dateTimeChanged, this, &ControlAdaptor::valueChanged);
}

QVariant DateEditAdaptor::value() const
{
    return QVariant::fromValue(platform::Date::fromDateTime(m_dateEdit->dateTime()));
}

void DateEditAdaptor::showValue(const QVariant &value)
{
    const QDateTime dateTime = localDate(value);
    if (dateTime.isValid())
        m_dateEdit->setDateTime(dateTime);
}

void DateEditAdaptor::showOther(const QString &binding, const QVariant &value)
{
    const QDateTime dateTime = localDate(value);
    // An invalid date leaves both bounds as they were, so clearing the bound value does not lift a
    // limit.
    if (!dateTime.isValid())
        return;
    if (binding == QLatin1String("minimum"))
        m_dateEdit->setMinimumDateTime(dateTime);
    else if (binding == QLatin1String("maximum"))
        m_dateEdit->setMaximumDateTime(dateTime);
}
