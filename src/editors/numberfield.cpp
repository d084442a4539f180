#include "editors/numberfield.h"

#include "inspector/editorregistry.h"
#include "inspector/inspectornumberproperty.h"
#include "platform/assertion.h"
#include "uikit/stacklayout.h"

#include <QWidget>

PZInspectorProperty *PZMakeNumberField(QObject *owner, const PZNumberFieldSettings &settings)
{
    using namespace Qt::StringLiterals;
    const PZEditorSettings fieldSettings {
        { "sliderType"_L1, QVariant::fromValue(settings.sliderType) },
        { "title"_L1, settings.title },
        { "formatStyle"_L1, QVariant::fromValue(settings.formatStyle) },
        { "formatUnit"_L1, settings.formatUnit },
        { "keyPath"_L1, settings.keyPath },
        { "increment"_L1, settings.increment },
        { "incrementKeyPath"_L1, settings.incrementKeyPath },
        { "minimum"_L1, settings.minimum },
        { "minimumKeyPath"_L1, settings.minimumKeyPath },
        { "maximum"_L1, settings.maximum },
        { "maximumKeyPath"_L1, settings.maximumKeyPath },
        { "enabledKeyPath"_L1, settings.enabledKeyPath },
        { "actionName"_L1, settings.actionName },
        { "actionSelector"_L1, settings.actionSelector },
    };
    platform::Error error;
    std::unique_ptr<PZInspectorNode> made = PZEditorRegistry::shared().create(
        QString::fromLatin1(PZInspectorNumberProperty::staticMetaObject.className()), owner,
        fieldSettings, &error);
    PZAssert(made, error.localizedDescription());
    auto *field = static_cast<PZInspectorProperty *>(made.release());
    field->setParent(owner);
    return field;
}

void PZArrangeInEqualColumns(QWidget *view)
{
    auto *layout = new StackLayout(Qt::Horizontal, view);
    layout->setStackSpacing(4);
    layout->setEqualSizes(true);
    layout->adoptChildren();
    StackLayout::ItemRule column;
    column.huggingPriority = 1;
    for (int i = 0; i < layout->count(); ++i)
        layout->setRule(layout->itemAt(i)->widget(), column);
}
