#pragma once

#include "observation/controladaptor.h"

#include <QComboBox>

// A combo box's value is the text of its current item (or its edit text when editable); its
// "contentValues" are the item texts. A marker selects no item and shows its placeholder as
// the placeholder text.
class ComboBoxAdaptor : public ControlAdaptor
{
    Q_OBJECT

public:
    explicit ComboBoxAdaptor(QComboBox *comboBox);
    QVariant value() const override;

protected:
    void showValue(const QVariant &value) override;
    void showPlaceholder(const QVariant &value, const QVariant &placeholder) override;
    void showOther(const QString &binding, const QVariant &value) override;

private:
    QComboBox *m_comboBox;
};
