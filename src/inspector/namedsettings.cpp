/*
 * Registers the settings whose values must be checked or converted before a node can take them.
 * Each handler gets a node and a QVariant; it returns false and leaves the node as it was when the
 * value does not fit, and true once the setter has run. The transformer and image helpers return
 * an optional to keep two cases apart: nullopt refuses the value, while an empty transformer or
 * icon is a valid result that clears the setting.
 */
#include "inspector/namedsettings.h"

#include "inspector/editorregistry.h"
#include "inspector/imagenamed.h"
#include "inspector/inspectorchooserchoice.h"
#include "inspector/inspectorcolorproperty.h"
#include "inspector/inspectorenumerationproperty.h"
#include "inspector/inspectorplane.h"
#include "inspector/inspectorproperty.h"
#include "inspector/optiongroup.h"
#include "inspector/tabbedinspector.h"
#include "inspector/visiblenode.h"
#include "observation/transformers.h"
#include "uikit/colorlists.h"

#include <optional>

// The named settings of the kit's nodes: values given by name (transformers, images, colour
// lists) and values that become objects (option groups). Everything else is a Q_PROPERTY.
namespace {

using Transformer = std::shared_ptr<platform::ValueTransformer>;

// A transformer by its registered name; nil or an empty name for none.
std::optional<Transformer> transformerValue(const QVariant &value)
{
    if (!value.isValid())
        return Transformer();
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    const QString name = value.toString();
    if (name.isEmpty())
        return Transformer();
    // The registration has to come before the lookup by name. It runs again for each name looked
    // up, so it must bear repeated calls.
    PZRegisterValueTransformers();
    Transformer transformer = platform::ValueTransformer::valueTransformer(name);
    if (!transformer)
        return std::nullopt;
    return transformer;
}

// An image by name (see imageNamed), or an image itself; nil or an empty name for none.
std::optional<QIcon> imageValue(const QVariant &value)
{
    if (!value.isValid())
        return QIcon();
    // An icon given directly is taken as it is, even a null one; only a name that yields a null
    // icon is refused.
    if (value.metaType() == QMetaType::fromType<QIcon>())
        return value.value<QIcon>();
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    if (value.toString().isEmpty())
        return QIcon();
    const QIcon image = imageNamed(value.toString());
    if (image.isNull())
        return std::nullopt;
    return image;
}

// Node is named by the caller and Set is deduced as a pointer to the member function. The handler
// captures that pointer by value, so it outlives this call.
template <typename Node, typename Set>
void registerTransformerSetting(PZEditorRegistry &registry, QLatin1StringView name, Set set)
{
    registry.registerSetting<Node>(name, [set](Node *node, const QVariant &value) {
        const std::optional<Transformer> transformer = transformerValue(value);
        if (!transformer)
            return false;
        (node->*set)(*transformer);
        return true;
    });
}

template <typename Node> void registerImageSetting(PZEditorRegistry &registry)
{
    registry.registerSetting<Node>(PZSetting::image, [](Node *node, const QVariant &value) {
        const std::optional<QIcon> image = imageValue(value);
        if (!image)
            return false;
        node->setImage(*image);
        return true;
    });
}

// Only these four types count: the text "3", the double 3.0 and a bool are refused, although
// QVariant could convert them to a number.
bool isInteger(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool applyBitMask(PZInspectorEnumerationProperty *editor, const QVariant &value)
{
    // An invalid value removes the mask, which is not the same as a mask of 0.
    if (!value.isValid()) {
        editor->setBitMask(std::nullopt);
        return true;
    }
    // Masks run from 0 to 2^63 - 1: a larger ULongLong turns negative as a LongLong and is refused
    // with the negative numbers.
    if (!isInteger(value) || value.toLongLong() < 0)
        return false;
    editor->setBitMask(value.toULongLong());
    return true;
}

bool applyOptionGroups(PZInspectorEnumerationProperty *editor, const QVariant &value)
{
    // The type is checked before a group is made, so a refusal creates none. An invalid value is
    // refused here too; an empty description list is what sets an empty list of groups.
    if (value.metaType() != QMetaType::fromType<PZOptionGroupDescriptions>())
        return false;
    QList<PZOptionGroup *> groups;
    for (const PZOptionGroupDescription &description : value.value<PZOptionGroupDescriptions>()) {
        auto *group = new PZOptionGroup(description.options, editor);
        group->setEnumeratedValuesKeyPath(description.enumeratedValuesKeyPath);
        group->setEnumeratedDisplayValuesKeyPath(description.enumeratedDisplayValuesKeyPath);
        groups.append(group);
    }
    // The editor gets the list only when each group has its key paths.
    editor->setOptionGroups(groups);
    return true;
}

bool applyColorList(PZInspectorColorProperty *editor, const QVariant &value)
{
    if (value.metaType().id() != QMetaType::QString)
        return false;
    const QString name = value.toString();
    const PZColorList list = colorlists::colorListNamed(name);
    // The lookup returns a list object in any case, so a name counts as found only if the list
    // bears it. The empty name is refused separately, because a list without a name would equal
    // it.
    if (name.isEmpty() || list.name != name)
        return false;
    editor->setColorList(list);
    return true;
}

} // namespace

void PZRegisterNamedSettings(PZEditorRegistry &registry)
{
    // A setting name can serve several node types: enabledValueTransformer and image are each
    // registered for two, and the node type tells them apart. Each setter passed here must accept
    // a shared pointer that may be null.
    registerTransformerSetting<PZInspectorProperty>(
        registry, PZSetting::valueTransformer, &PZInspectorProperty::setValueTransformer);
    registerTransformerSetting<PZInspectorProperty>(registry, PZSetting::enabledValueTransformer,
        &PZInspectorProperty::setEnabledValueTransformer);
    registerTransformerSetting<PZVisibleInspectorNode>(registry, PZSetting::visibleValueTransformer,
        &PZVisibleInspectorNode::setVisibleValueTransformer);
    registerTransformerSetting<PZTabbedInspector>(registry, PZSetting::enabledValueTransformer,
        &PZTabbedInspector::setEnabledValueTransformer);
    registerImageSetting<PZInspectorPlane>(registry);
    registerImageSetting<PZInspectorChooserChoice>(registry);
    registry.registerSetting<PZInspectorEnumerationProperty>(PZSetting::bitMask, applyBitMask);
    registry.registerSetting<PZInspectorEnumerationProperty>(
        PZSetting::optionGroups, applyOptionGroups);
    registry.registerSetting<PZInspectorColorProperty>(PZSetting::colorList, applyColorList);
}
