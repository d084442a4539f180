/*
 * Maps bound values to combo box items by their text. User choices arrive through activated, which
 * Qt does not emit for changes made in code, so showing a value does not report back as an edit.
 */
#include "observation/comboboxadaptor.h"

#include <QSignalBlocker>

ComboBoxAdaptor::ComboBoxAdaptor(QComboBox *comboBox)
    : ControlAdaptor(comboBox)
    , m_comboBox(comboBox)
{
    connect(comboBox, &QComboBox::activated, this, &ControlAdaptor::valueChanged);
}

QVariant ComboBoxAdaptor::value() const
{
    return m_comboBox->currentText();
}

void ComboBoxAdaptor::showValue(const QVariant &value)
{
    const QString text = value.toString();
    // Removes the text that an earlier marker may have left.
    m_comboBox->setPlaceholderText(QString());
    const int index = m_comboBox->findText(text);
    // Without a matching item, a fixed list gets index -1 and so selects nothing, while an
    // editable box takes the text as typed.
    if (index >= 0 || !m_comboBox->isEditable())
        m_comboBox->setCurrentIndex(index);
    else
        m_comboBox->setEditText(text);
}

void ComboBoxAdaptor::showPlaceholder(const QVariant &, const QVariant &placeholder)
{
    m_comboBox->setPlaceholderText(placeholder.toString());
    m_comboBox->setCurrentIndex(-1);
}

void ComboBoxAdaptor::showOther(const QString &binding, const QVariant &value)
{
    if (binding != QLatin1String("contentValues"))
        return;
    // The current text is saved because clear() drops it, and the selection is restored by text:
    // with B chosen from A, B, a new list B, C selects index 0. Signals are blocked so that the
    // rebuild is not seen from outside.
    const QString current = m_comboBox->currentText();
    const QSignalBlocker blocker(m_comboBox);
    m_comboBox->clear();
    for (const QVariant &item : value.toList())
        m_comboBox->addItem(item.toString());
    m_comboBox->setCurrentIndex(m_comboBox->findText(current));
}
