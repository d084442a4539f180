#include "observation/dateeditadaptor.h"

DateEditAdaptor::DateEditAdaptor(QDateTimeEdit *dateEdit)
    : ControlAdaptor(dateEdit)
    , m_dateEdit(dateEdit)
{
    connect(dateEdit, &QDateTimeEdit::dateTimeChanged, this, &ControlAdaptor::valueChanged);
}

QVariant DateEditAdaptor::value() const
{
    return m_dateEdit->dateTime();
}

void DateEditAdaptor::showValue(const QVariant &value)
{
    const QDateTime dateTime = value.toDateTime();
    if (dateTime.isValid())
        m_dateEdit->setDateTime(dateTime);
}

void DateEditAdaptor::showOther(const QString &binding, const QVariant &value)
{
    const QDateTime dateTime = value.toDateTime();
    if (!dateTime.isValid())
        return;
    if (binding == QLatin1String("minimum"))
        m_dateEdit->setMinimumDateTime(dateTime);
    else if (binding == QLatin1String("maximum"))
        m_dateEdit->setMaximumDateTime(dateTime);
}
