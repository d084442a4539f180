#include "editors/numberfield.h"

#include "inspector/inspectornumberproperty.h"

PZInspectorProperty *PZMakeNumberField(QObject *owner, const PZNumberFieldSettings &settings)
{
    auto *field = new PZInspectorNumberProperty(owner);
    field->setParent(owner);
    field->setSliderType(PZInspectorNumberProperty::SliderType(settings.sliderType));
    field->setTitle(settings.title);
    field->setFormatStyle(PZInspectorNumberProperty::FormatStyle(settings.formatStyle));
    field->setFormatUnit(settings.formatUnit);
    field->setKeyPath(settings.keyPath);
    field->setIncrement(settings.increment);
    field->setIncrementKeyPath(settings.incrementKeyPath);
    field->setMinimum(settings.minimum);
    field->setMinimumKeyPath(settings.minimumKeyPath);
    field->setMaximum(settings.maximum);
    field->setMaximumKeyPath(settings.maximumKeyPath);
    field->setEnabledKeyPath(settings.enabledKeyPath);
    field->setActionName(settings.actionName);
    field->setActionSelector(settings.actionSelector);
    return field;
}
