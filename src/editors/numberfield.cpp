/*
 * Builds number editors through the registry and lays out their views side by side. A caller that
 * uses both functions makes its fields first, gives their views a common parent, and then asks for
 * the columns.
 */
#include "editors/numberfield.h"

#include "editors/editorregistrations.h"
#include "inspector/editorregistry.h"
#include "inspector/inspectornumberproperty.h"
#include "platform/assertion.h"
#include "uikit/stacklayout.h"

#include <QWidget>

PZInspectorProperty *PZMakeNumberField(QObject *owner, const PZNumberFieldSettings &settings)
{
    using namespace Qt::StringLiterals;
    const PZEditorSettings fieldSettings {
        { PZSetting::sliderType, QVariant::fromValue(settings.sliderType) },
        { PZSetting::title, settings.title },
        { PZSetting::formatStyle, QVariant::fromValue(settings.formatStyle) },
        { PZSetting::formatUnit, settings.formatUnit },
        { PZSetting::keyPath, settings.keyPath },
        { PZSetting::increment, settings.increment },
        { PZSetting::incrementKeyPath, settings.incrementKeyPath },
        { PZSetting::minimum, settings.minimum },
        { PZSetting::minimumKeyPath, settings.minimumKeyPath },
        { PZSetting::maximum, settings.maximum },
        { PZSetting::maximumKeyPath, settings.maximumKeyPath },
        { PZSetting::enabledKeyPath, settings.enabledKeyPath },
        { PZSetting::actionName, settings.actionName },
        { PZSetting::actionSelector, settings.actionSelector },
    };
    // Comes before the lookup, because create finds the editor class by its name in the registry.
    PZRegisterEditors();
    platform::Error error;
    std::unique_ptr<PZInspectorNode> made = PZEditorRegistry::shared().create(
        QString::fromLatin1(PZInspectorNumberProperty::staticMetaObject.className()), owner,
        fieldSettings, &error);
    PZAssert(made, error.localizedDescription());
    auto *field = static_cast<PZInspectorProperty *>(made.release());
    // The QObject parent takes over from the unique_ptr here; with a null owner nobody would
    // delete the field.
    field->setParent(owner);
    return field;
}

void PZArrangeInEqualColumns(QWidget *view)
{
    auto *layout = new StackLayout(Qt::Horizontal, view);
    layout->setStackSpacing(4);
    layout->setEqualSizes(true);
    // Takes in the children the view has now, so they must be parented before the call.
    layout->adoptChildren();
    StackLayout::ItemRule column;
    // A low hugging priority lets the columns stretch: two columns in 204 points get (204 - 4) / 2
    // = 100 each.
    column.huggingPriority = 1;
    for (int i = 0; i < layout->count(); ++i)
        layout->setRule(layout->itemAt(i)->widget(), column);
}
