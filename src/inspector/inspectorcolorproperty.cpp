/*
 * Edits a colour through a pop-up button stacked with a caption. updateView carries the owner's
 * value into the button, and a pick comes back through the button's colorActivated signal to
 * userDidChangeValue, which compares it with the current value before writing. The colour list and
 * default colour wait in the editor until editorDidInstall hands them over, which needs the view
 * to be loaded by then.
 */
#include "inspector/inspectorcolorproperty.h"

#include "inspector/editorconventions.h"
#include "platform/connectentry.h"
#include "platform/value.h"
#include "uikit/colorpopupbutton.h"
#include "uikit/stacklayout.h"
#include "uikit/view.h"

#include <QLabel>

PZInspectorColorProperty::PZInspectorColorProperty(QObject *owner)
    : PZInspectorProperty(owner)
    , m_colorList(colorlists::colorListNamed(QStringLiteral("System")))
{ }

PZInspectorColorProperty::~PZInspectorColorProperty() = default;

void PZInspectorColorProperty::loadView()
{
    auto *root = new PZView;
    root->setObjectName(QStringLiteral("colorProperty"));
    StackLayout *layout = PZEditorConventions::rootLayout(root);
    auto *popUp = new PZColorPopUpButton(root);
    PZEditorConventions::applySmallControlSize(popUp);
    PZEditorConventions::stretchHorizontally(popUp);
    platform::connectEntry("colour editor pick", popUp, &PZColorPopUpButton::colorActivated, this,
        [this, popUp] { userDidChangeValue(popUp); });
    layout->addWidget(popUp);
    m_popUpButton = popUp;
    m_label = PZEditorConventions::captionLabel(title());
    PZEditorConventions::addCaption(layout, m_label);
    setView(root);
}

QWidget *PZInspectorColorProperty::captionView() const
{
    return m_label;
}

QStringList PZInspectorColorProperty::keyPathsForViewUpdate() const
{
    return { enabledKeyPath(), keyPath() };
}

void PZInspectorColorProperty::editorDidInstall()
{
    if (m_popUpButton) {
        m_popUpButton->setColorList(m_colorList);
        m_popUpButton->setDefaultColor(m_defaultColor);
    }
}

QWidget *PZInspectorColorProperty::viewForBaselineAlignment()
{
    return m_popUpButton ? static_cast<QWidget *>(m_popUpButton) : view();
}

void PZInspectorColorProperty::updateView()
{
    // The pointer is null before loadView and after the button is destroyed.
    if (!m_popUpButton)
        return;
    const QVariant value = reflectedValue();
    m_popUpButton->setSelectedColor(value);
    const bool noSelection = platform::isMarker(value, platform::MarkerKind::NoSelection);
    // An empty selection overrides enabledState; for other values, markers included, enabledState
    // decides.
    m_popUpButton->setEnabled(!noSelection && PZEditorConventions::enabledState(this));
}

void PZInspectorColorProperty::userDidChangeValue(QObject *sender)
{
    auto *popUp = qobject_cast<PZColorPopUpButton *>(sender);
    const QVariant color = popUp ? popUp->selectedColor() : QVariant();
    const QVariant current = reflectedValue();
    // A marker is not a colour to write, and an unchanged pick ends here without the base class
    // call below. Comparing validity as well lets a nil pick replace a valid colour even if
    // isEqual were to call the two equal.
    if (platform::isMarker(color)
        || (platform::isEqual(color, current) && color.isValid() == current.isValid()))
        return;
    // The default item of a pop-up without a default colour picks nil: back to the default.
    if (color.isValid())
        setReflectedValue(color);
    else
        PZEditorConventions::writeNilValue(this);
    PZInspectorProperty::userDidChangeValue(sender);
}
