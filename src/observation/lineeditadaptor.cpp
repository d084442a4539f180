/*
 * Connects a QLineEdit to the adaptor interface: a finished edit becomes valueChanged(), and the
 * overrides write text, placeholder and read-only state into the field.
 */
#include "observation/lineeditadaptor.h"

#include "platform/connectentry.h"

LineEditAdaptor::LineEditAdaptor(QLineEdit *lineEdit)
    : ControlAdaptor(lineEdit)
    , m_lineEdit(lineEdit)
{
    platform::connectEntry("LineEditAdaptor", lineEdit, &QLineEdit::editingFinished, this, [this] {
        // editingFinished can come without any typing, such as on loss of focus. The flag is
        // cleared before the signal, so a second editingFinished during its handling reports
        // nothing.
        if (m_lineEdit->isModified()) {
            m_lineEdit->setModified(false);
            Q_EMIT valueChanged();
        }
    });
}

QVariant LineEditAdaptor::value() const
{
    return m_lineEdit->text();
}

void LineEditAdaptor::showValue(const QVariant &value)
{
    m_lineEdit->setPlaceholderText(QString());
    m_lineEdit->setText(value.toString());
}

void LineEditAdaptor::showPlaceholder(const QVariant &, const QVariant &placeholder)
{
    m_lineEdit->clear();
    m_lineEdit->setPlaceholderText(placeholder.toString());
}

void LineEditAdaptor::setEditable(bool editable)
{
    m_lineEdit->setReadOnly(!editable);
}
