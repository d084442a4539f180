#pragma once

#include "observation/controladaptor.h"

#include <QCheckBox>

// A check box's value is a boolean; multiple values show the mixed state, which the user
// cannot choose: a click from it checks the box.
class CheckBoxAdaptor : public ControlAdaptor
{
    Q_OBJECT

public:
    explicit CheckBoxAdaptor(QCheckBox *checkBox);
    QVariant value() const override;

protected:
    void showValue(const QVariant &value) override;
    void showPlaceholder(const QVariant &value, const QVariant &placeholder) override;

private:
    QCheckBox *m_checkBox;
};
