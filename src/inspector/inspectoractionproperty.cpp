#include "inspector/inspectoractionproperty.h"

#include "inspector/editorconventions.h"
#include "platform/guardedcall.h"
#include "uikit/stacklayout.h"
#include "uikit/view.h"

#include <QPushButton>

namespace {
const char actionContext = 0;
}

PZInspectorActionProperty::~PZInspectorActionProperty()
{
    PZEditorConventions::removeRegistrations(this, &actionContext);
}

void PZInspectorActionProperty::loadView()
{
    auto *root = new PZView;
    root->setObjectName(QStringLiteral("actionProperty"));
    StackLayout *layout = PZEditorConventions::rootLayout(root);
    auto *button = new QPushButton(title(), root);
    button->setAutoDefault(false);
    PZEditorConventions::applySmallControlSize(button);
    PZEditorConventions::stretchHorizontally(button);
    connect(button, &QPushButton::clicked, this, [this, button] {
        platform::guardedCall("action editor click", [&] { userDidChangeValue(button); });
    });
    layout->addWidget(button);
    m_button = button;
    setView(root);
}

void PZInspectorActionProperty::viewDidInstall()
{
    PZInspectorProperty::viewDidInstall();
    PZEditorConventions::bindCaption(this, m_button, &actionContext);
    bindEnabledKeyPathToControl(m_button);
}

void PZInspectorActionProperty::viewWillUninstall()
{
    PZInspectorProperty::viewWillUninstall();
    PZEditorConventions::removeRegistrations(this, &actionContext);
}

QWidget *PZInspectorActionProperty::viewForBaselineAlignment()
{
    return m_button ? static_cast<QWidget *>(m_button) : view();
}
