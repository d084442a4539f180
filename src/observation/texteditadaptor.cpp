/*
 * Connects a QPlainTextEdit to the adaptor interface, reporting each text change and writing text,
 * placeholder and read-only state back.
 */
#include "observation/texteditadaptor.h"

TextEditAdaptor::TextEditAdaptor(QPlainTextEdit *textEdit)
    : ControlAdaptor(textEdit)
    , m_textEdit(textEdit)
{
    connect(textEdit, &QPlainTextEdit::textChanged, this, &ControlAdaptor::valueChanged);
}

QVariant TextEditAdaptor::value() const
{
    return m_textEdit->toPlainText();
}

void TextEditAdaptor::showValue(const QVariant &value)
{
    m_textEdit->setPlaceholderText(QString());
    // setPlainText() resets the cursor and the undo history, so equal text is left alone;
    // otherwise showing a value just typed would disturb the typing.
    if (m_textEdit->toPlainText() != value.toString())
        m_textEdit->setPlainText(value.toString());
}

void TextEditAdaptor::showPlaceholder(const QVariant &, const QVariant &placeholder)
{
    m_textEdit->clear();
    m_textEdit->setPlaceholderText(placeholder.toString());
}

void TextEditAdaptor::setEditable(bool editable)
{
    m_textEdit->setReadOnly(!editable);
}
