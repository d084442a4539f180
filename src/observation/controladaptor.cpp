/*
 * Routes each bound value to the part of the control it concerns and leaves the display itself to
 * the subclass hooks. The value binding does two jobs: it shows the value, then decides whether
 * the control may be edited. The enabled binding and the selection each keep their own flag, and
 * updateEnabled() combines them.
 */
#include "observation/controladaptor.h"

#include "platform/value.h"

namespace {

// Nothing to edit: no selection, or a key the selection does not have.
bool leavesNothingToEdit(const QVariant &value)
{
    return platform::isMarker(value, platform::MarkerKind::NoSelection)
        || platform::isMarker(value, platform::MarkerKind::NotApplicable);
}

} // namespace

ControlAdaptor::ControlAdaptor(QWidget *control)
    : QObject(control)
    , m_control(control)
{ }

void ControlAdaptor::receiveBoundValue(const QString &binding, const QVariant &shown,
    const QVariant &value, const QVariantMap &options)
{
    if (!m_control)
        return;
    if (binding == Binding::enabled) {
        // A marker counts as false here, so the control is disabled, whatever placeholder is
        // shown; for the hidden binding below it leaves the control visible.
        m_enabledByBinding = !platform::isMarker(value) && platform::boolValue(shown);
        updateEnabled();
    } else if (binding == Binding::hidden) {
        m_control->setHidden(!platform::isMarker(value) && platform::boolValue(shown));
    } else if (binding == Binding::title) {
        showTitle(shown);
    } else if (binding == Binding::value) {
        // Text controls show the null placeholder as a placeholder too, not as text to edit.
        if (platform::isMarker(value) || (isTextControl() && platform::isNilOrNull(value)))
            showPlaceholder(value, shown);
        else
            showValue(shown);
        const QString option = isTextControl() ? platform::ConditionallySetsEditableBindingOption
                                               : platform::ConditionallySetsEnabledBindingOption;
        // An absent option counts as true.
        const bool conditional = options.value(option, true).toBool();
        // Multiple values do not block editing: only a missing selection or an inapplicable key
        // does.
        const bool editable = !conditional || !leavesNothingToEdit(value);
        if (isTextControl()) {
            setEditable(editable);
        } else {
            m_enabledBySelection = editable;
            updateEnabled();
        }
    } else {
        showOther(binding, shown);
    }
}

void ControlAdaptor::showPlaceholder(const QVariant &, const QVariant &placeholder)
{
    showValue(placeholder);
}

void ControlAdaptor::showTitle(const QVariant &title)
{
    // The title goes in by property name, as QWidget has no common text setter.
    m_control->setProperty("text", title.toString());
}

void ControlAdaptor::showOther(const QString &, const QVariant &) { }

// The default falls back to enabling and disabling; a subclass with a read-only state can override
// it.
void ControlAdaptor::setEditable(bool editable)
{
    m_enabledBySelection = editable;
    updateEnabled();
}

void ControlAdaptor::updateEnabled()
{
    // Both flags must agree: an enabled binding of true with nothing selected gives true && false,
    // so the control stays disabled until the selection allows editing again.
    m_control->setEnabled(m_enabledByBinding && m_enabledBySelection);
}
