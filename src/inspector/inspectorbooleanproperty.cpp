/*
 * Shows one value of the inspected objects as a checkbox, either the whole value read as a boolean
 * or, once bits are set, just the part of an integer those bits select. A refresh folds the
 * selection into one state: checked, unchecked, or partially checked when the objects disagree. A
 * click travels the other way: it is settled to plain on or off, written back under an update
 * guard, and then handed to the base class. With bits set, a write changes only the masked bits.
 */
#include "inspector/inspectorbooleanproperty.h"

#include "inspector/editorconventions.h"
#include "objectmodel/keyvaluecoding.h"
#include "platform/connectentry.h"
#include "platform/value.h"
#include "uikit/checkbox.h"
#include "uikit/stacklayout.h"
#include "uikit/view.h"

#include <QCheckBox>
#include <QGridLayout>

PZInspectorBooleanProperty::PZInspectorBooleanProperty(QObject *owner)
    : PZInspectorProperty(owner)
{ }

PZInspectorBooleanProperty::~PZInspectorBooleanProperty() = default;

void PZInspectorBooleanProperty::setBits(const QVariant &bits)
{
    if (bits == m_bits)
        return;
    m_bits = bits;
    emit bitsChanged();
}

void PZInspectorBooleanProperty::loadView()
{
    auto *root = new PZView;
    root->setObjectName(QStringLiteral("booleanProperty"));
    StackLayout *layout = PZEditorConventions::rootLayout(root, 3, 3);
    auto *checkbox = new PZCheckBox(title(), root);
    PZEditorConventions::applySmallControlSize(checkbox);
    PZEditorConventions::stretchHorizontally(checkbox);
    layout->addWidget(checkbox);
    // The clicked signal comes from the user's click and not from setCheckState, so the states set
    // by updateView don't come back as edits.
    platform::connectEntry("boolean editor click", checkbox, &QCheckBox::clicked, this,
        [this, checkbox] { userDidChangeValue(checkbox); });
    m_checkbox = checkbox;
    setView(root);
}

QWidget *PZInspectorBooleanProperty::captionView() const
{
    return m_checkbox;
}

QStringList PZInspectorBooleanProperty::keyPathsForViewUpdate() const
{
    return { enabledKeyPath(), keyPath() };
}

QWidget *PZInspectorBooleanProperty::viewForBaselineAlignment()
{
    return m_checkbox ? static_cast<QWidget *>(m_checkbox) : view();
}

bool PZInspectorBooleanProperty::canTileIntoColumnsWithWidth(qreal width)
{
    // The comparison is strict: at a width of 200 the checkbox's hint must be below 96.
    return m_checkbox && m_checkbox->sizeHint().width() < width / 2 - 4;
}

QVariant PZInspectorBooleanProperty::shownValue() const
{
    if (!m_bits.isValid())
        return reflectedValue();
    // The objects are read one by one and masked before folding, because whole values may differ
    // while the bits agree: with mask 4, 5 and 6 both have the bit set.
    const quint64 mask = platform::unsignedLongLongValue(m_bits);
    QVariantList values;
    if (keyPathHasControllerSelectionPrefix(keyPath())) {
        const QString key = keyPathByStripingControllerSelectionPrefix(keyPath());
        for (const QVariant &object : representedObjectsForControllerSelectionKeyPath(keyPath())) {
            QVariant value = platform::valueForKeyPath(object, key);
            if (valueTransformer())
                value = valueTransformer()->transformedValue(platform::nilForNull(value));
            values.append(value);
        }
    } else {
        values.append(reflectedValue());
    }
    // With no objects the loop leaves this marker, and updateView then unchecks and disables the
    // checkbox.
    QVariant folded = platform::noSelectionMarker();
    for (const QVariant &value : std::as_const(values))
        folded = combinedValueWithValue(valueForValueBits(value, mask), folded);
    return folded;
}

void PZInspectorBooleanProperty::updateView()
{
    if (isUpdatingValues() || !m_checkbox)
        return;
    const QVariant value = shownValue();
    const bool enabled = PZEditorConventions::enabledState(this);
    if (platform::isMarker(value, platform::MarkerKind::MultipleValues)) {
        m_checkbox->setCheckState(Qt::PartiallyChecked);
        m_checkbox->setEnabled(enabled);
        return;
    }
    // Setting PartiallyChecked turns tristate on in Qt, so it is switched off again here;
    // otherwise later clicks would cycle through the partial state.
    m_checkbox->setTristate(false);
    if (platform::isNilOrNull(value) || platform::isMarker(value)) {
        m_checkbox->setCheckState(Qt::Unchecked);
        m_checkbox->setEnabled(false);
        return;
    }
    m_checkbox->setCheckState(platform::boolValue(value) ? Qt::Checked : Qt::Unchecked);
    m_checkbox->setEnabled(enabled);
}

void PZInspectorBooleanProperty::userDidChangeValue(QObject *sender)
{
    auto *checkbox = qobject_cast<QCheckBox *>(sender);
    if (checkbox && checkbox->checkState() == Qt::PartiallyChecked)
        checkbox->setCheckState(Qt::Checked);
    if (checkbox)
        checkbox->setTristate(false);
    const bool on = checkbox && checkbox->checkState() == Qt::Checked;
    {
        // The guard's scope closes before the base class is called below.
        const UpdateGuard guard = updateGuard();
        if (!m_bits.isValid()) {
            updateReflectedValues([on](const QVariant &) { return QVariant(qint64(on ? 1 : 0)); });
        } else {
            const quint64 mask = platform::unsignedLongLongValue(m_bits);
            updateReflectedValues([on, mask](const QVariant &old) {
                // Nil counts as 0, and bits outside the mask survive: with mask 4, switching on
                // turns 3 into 7, and switching off turns 7 back into 3.
                const quint64 bits
                    = platform::isNilOrNull(old) ? 0 : platform::unsignedLongLongValue(old);
                return QVariant::fromValue<quint64>(on ? bits | mask : bits & ~mask);
            });
        }
    }
    PZInspectorProperty::userDidChangeValue(sender);
}
