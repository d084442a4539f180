#pragma once

#include "observation/controladaptor.h"

#include <QDateTimeEdit>

// A date edit's value is its date and time, a platform::Date as the wire carries it, written
// back as it changes; "minimum" and "maximum" bound it. A marker, or a value of another kind,
// leaves the date where it is.
class DateEditAdaptor : public ControlAdaptor
{
    Q_OBJECT

public:
    explicit DateEditAdaptor(QDateTimeEdit *dateEdit);
    QVariant value() const override;

protected:
    void showValue(const QVariant &value) override;
    void showOther(const QString &binding, const QVariant &value) override;

private:
    QDateTimeEdit *m_dateEdit;
};
