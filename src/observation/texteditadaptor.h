#pragma once

#include "observation/controladaptor.h"

#include <QPlainTextEdit>

// A plain-text edit's value is its text, written back at each change; a marker empties it and
// shows its placeholder as the placeholder text.
class TextEditAdaptor : public ControlAdaptor
{
    Q_OBJECT

public:
    explicit TextEditAdaptor(QPlainTextEdit *textEdit);
    QVariant value() const override;

protected:
    void showValue(const QVariant &value) override;
    void showPlaceholder(const QVariant &value, const QVariant &placeholder) override;
    bool isTextControl() const override { return true; }
    void setEditable(bool editable) override;

private:
    QPlainTextEdit *m_textEdit;
};
