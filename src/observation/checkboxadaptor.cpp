/*
 * Translates between a boolean value and the box's three check states. The box is tristate only
 * while it shows multiple values; a click or a plain value ends that.
 */
#include "observation/checkboxadaptor.h"

#include "platform/connectentry.h"
#include "platform/value.h"

CheckBoxAdaptor::CheckBoxAdaptor(QCheckBox *checkBox)
    : ControlAdaptor(checkBox)
    , m_checkBox(checkBox)
{
    // Qt emits clicked for user activation but not for setCheckState(), so showing a value does
    // not announce an edit.
    platform::connectEntry("CheckBoxAdaptor", checkBox, &QCheckBox::clicked, this, [this] {
        if (m_checkBox->checkState() == Qt::PartiallyChecked)
            m_checkBox->setCheckState(Qt::Checked);
        m_checkBox->setTristate(false);
        Q_EMIT valueChanged();
    });
}

QVariant CheckBoxAdaptor::value() const
{
    // The mixed state reads as false, like an unchecked box.
    return m_checkBox->checkState() == Qt::Checked;
}

void CheckBoxAdaptor::showValue(const QVariant &value)
{
    m_checkBox->setTristate(false);
    m_checkBox->setCheckState(platform::boolValue(value) ? Qt::Checked : Qt::Unchecked);
}

void CheckBoxAdaptor::showPlaceholder(const QVariant &value, const QVariant &placeholder)
{
    // The mixed state needs multiple values without a placeholder; a given placeholder, or any
    // other marker, is shown as a boolean.
    if (!platform::isMarker(value, platform::MarkerKind::MultipleValues) || placeholder.isValid()) {
        showValue(placeholder);
        return;
    }
    m_checkBox->setTristate(true);
    m_checkBox->setCheckState(Qt::PartiallyChecked);
}
