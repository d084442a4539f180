#pragma once

#include "observation/controladaptor.h"

#include <QLineEdit>

// A line edit's value is its text, written back when editing finishes; a marker or nil empties
// the field and shows its placeholder as the field's placeholder text.
class LineEditAdaptor : public ControlAdaptor
{
    Q_OBJECT

public:
    explicit LineEditAdaptor(QLineEdit *lineEdit);
    QVariant value() const override;

protected:
    void showValue(const QVariant &value) override;
    void showPlaceholder(const QVariant &value, const QVariant &placeholder) override;
    bool isTextControl() const override { return true; }
    void setEditable(bool editable) override;

private:
    QLineEdit *m_lineEdit;
};
