#include "inspector/inspectoractionproperty.h"

#include "inspector/editorconventions.h"
#include "platform/guardedcall.h"
#include "uikit/view.h"

#include <QGridLayout>
#include <QPushButton>

PZInspectorActionProperty::~PZInspectorActionProperty() = default;

void PZInspectorActionProperty::loadView()
{
    auto *root = new PZView;
    root->setObjectName(QStringLiteral("actionProperty"));
    QGridLayout *layout = PZEditorConventions::rootLayout(root);
    auto *button = new QPushButton(title(), root);
    button->setAutoDefault(false);
    PZEditorConventions::applySmallControlSize(button);
    PZEditorConventions::stretchHorizontally(button);
    connect(button, &QPushButton::clicked, this, [this, button] {
        platform::guardedCall("action editor click", [&] { userDidChangeValue(button); });
    });
    layout->addWidget(button, 0, 0);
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

QStringList PZInspectorActionProperty::keyPathsForViewUpdate() const
{
    return {};
}

QWidget *PZInspectorActionProperty::viewForBaselineAlignment()
{
    return m_button ? static_cast<QWidget *>(m_button) : view();
}
