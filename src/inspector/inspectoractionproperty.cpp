/*
 * Shows a push button that sends the owner's action and, with a key path, toggles a value as well.
 * The observation made at installation keeps m_state at the owner's value, and click writes the
 * opposite before it hands over to the base's userDidChangeValue.
 */
#include "inspector/inspectoractionproperty.h"

#include "inspector/editorconventions.h"
#include "objectmodel/keyvaluechange.h"
#include "objectmodel/keyvaluecoding.h"
#include "observation/observations.h"
#include "platform/connectentry.h"
#include "platform/value.h"
#include "uikit/stacklayout.h"
#include "uikit/view.h"

#include <QPushButton>

PZInspectorActionProperty::~PZInspectorActionProperty() = default;

void PZInspectorActionProperty::loadView()
{
    auto *root = new PZView;
    root->setObjectName(QStringLiteral("actionProperty"));
    StackLayout *layout = PZEditorConventions::rootLayout(root);
    auto *button = new QPushButton(title(), root);
    button->setAutoDefault(false);
    PZEditorConventions::applySmallControlSize(button);
    PZEditorConventions::stretchHorizontally(button);
    platform::connectEntry("action editor click", button, &QPushButton::clicked, this,
        &PZInspectorActionProperty::click);
    layout->addWidget(button);
    m_button = button;
    setView(root);
}

QWidget *PZInspectorActionProperty::captionView() const
{
    return m_button;
}

QList<QWidget *> PZInspectorActionProperty::enabledControls() const
{
    return { m_button };
}

// Nothing in the view depends on the value; m_state is kept by the observation below.
QStringList PZInspectorActionProperty::keyPathsForViewUpdate() const
{
    return {};
}

void PZInspectorActionProperty::editorDidInstall()
{
    if (keyPath().isEmpty() || !owner())
        return;
    // The initial option runs the block at registration, so m_state is right before the first
    // click.
    addObservationWithObject(
        this, owner(), keyPath(), platform::KeyValueObservingOptionInitial,
        [this](PZBlockObservation *, const QVariantMap &) {
            const QVariant value = platform::valueForKeyPath(owner(), keyPath());
            // A marker stands for no single value and counts as off, so a click then writes true.
            m_state = !platform::isMarker(value) && platform::boolValue(value);
        },
        registrationContext());
}

void PZInspectorActionProperty::click()
{
    if (!m_button)
        return;
    // The write comes before the action, so the action finds the new value in place.
    if (!keyPath().isEmpty() && owner())
        performEdit([this] { platform::setValueForKeyPath(owner(), !m_state, keyPath()); });
    userDidChangeValue(m_button);
}

QWidget *PZInspectorActionProperty::viewForBaselineAlignment()
{
    return m_button ? static_cast<QWidget *>(m_button) : view();
}
