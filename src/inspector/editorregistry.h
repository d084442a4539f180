#pragma once

#include "platform/error.h"

#include <QHash>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <functional>
#include <memory>

class PZInspectorNode;
struct QMetaObject;

// One setting of an editor or node: its name and its value, applied through the registry.
struct PZEditorSetting
{
    QLatin1StringView name;
    QVariant value;
};

// Settings are applied in the order given: later settings may depend on earlier ones.
using PZEditorSettings = QList<PZEditorSetting>;

// The names of the settings, declared once: the tables, the description readers and the
// registrations name a setting through these, so that a misspelt name does not compile. Each is
// the node's property (or registered setting) of that name, and the descriptions' attribute of
// the same name.
namespace PZSetting {
// Every node and editor.
inline constexpr QLatin1StringView title("title");
inline constexpr QLatin1StringView titleKeyPath("titleKeyPath");
inline constexpr QLatin1StringView enabled("enabled");
inline constexpr QLatin1StringView enabledKeyPath("enabledKeyPath");
inline constexpr QLatin1StringView enabledValueTransformer("enabledValueTransformer");
inline constexpr QLatin1StringView hidden("hidden");
// Visibility (slivers, sections, inspectors, panes).
inline constexpr QLatin1StringView visibleKeyPath("visibleKeyPath");
inline constexpr QLatin1StringView visibleValueTransformer("visibleValueTransformer");
inline constexpr QLatin1StringView fullWidth("fullWidth");
// Chooser choices and panes.
inline constexpr QLatin1StringView value("value");
inline constexpr QLatin1StringView image("image");
// Editors.
inline constexpr QLatin1StringView keyPath("keyPath");
inline constexpr QLatin1StringView valueTransformer("valueTransformer");
inline constexpr QLatin1StringView actionSelector("actionSelector");
inline constexpr QLatin1StringView actionName("actionName");
inline constexpr QLatin1StringView readOnlyReason("readOnlyReason");
inline constexpr QLatin1StringView editable("editable");
inline constexpr QLatin1StringView placeholder("placeholder");
inline constexpr QLatin1StringView allowsNilValues("allowsNilValues");
inline constexpr QLatin1StringView defaultValue("defaultValue");
// Colours.
inline constexpr QLatin1StringView defaultColor("defaultColor");
inline constexpr QLatin1StringView colorList("colorList");
// Enumerations and bits.
inline constexpr QLatin1StringView bits("bits");
inline constexpr QLatin1StringView bitMask("bitMask");
inline constexpr QLatin1StringView optionGroups("optionGroups");
inline constexpr QLatin1StringView enumeratedValuesKeyPath("enumeratedValuesKeyPath");
inline constexpr QLatin1StringView enumeratedDisplayValuesKeyPath("enumeratedDisplayValuesKeyPath");
inline constexpr QLatin1StringView menuItemsKeyPath("menuItemsKeyPath");
inline constexpr QLatin1StringView resourcesKeyPath("resourcesKeyPath");
// Numbers, sizes and lists.
inline constexpr QLatin1StringView propertyTitles("propertyTitles");
inline constexpr QLatin1StringView minimum("minimum");
inline constexpr QLatin1StringView minimumKeyPath("minimumKeyPath");
inline constexpr QLatin1StringView maximum("maximum");
inline constexpr QLatin1StringView maximumKeyPath("maximumKeyPath");
inline constexpr QLatin1StringView increment("increment");
inline constexpr QLatin1StringView incrementKeyPath("incrementKeyPath");
inline constexpr QLatin1StringView nonNilValueKeyPath("nonNilValueKeyPath");
inline constexpr QLatin1StringView nonNilValueTitle("nonNilValueTitle");
inline constexpr QLatin1StringView nilValueControlIsOffWhenNil("nilValueControlIsOffWhenNil");
inline constexpr QLatin1StringView formatStyle("formatStyle");
inline constexpr QLatin1StringView formatUnit("formatUnit");
inline constexpr QLatin1StringView sliderType("sliderType");
// Geometry and date formats.
inline constexpr QLatin1StringView flipped("flipped");
inline constexpr QLatin1StringView flippedKeyPath("flippedKeyPath");
inline constexpr QLatin1StringView preTenFourFormat("preTenFourFormat");
} // namespace PZSetting

// The one registry of inspector editors and nodes: every kind is registered under its class name
// (e.g. "PZInspectorNumberProperty") and made from an owner and an ordered list of settings. A
// setting is a writable Q_PROPERTY of the node's class, or a named setting that a class
// registers for values that need a lookup (a transformer, an image or a colour list by name,
// option groups). Both apply to subclasses. The named settings are registered at the first use;
// the classes, of src/inspector and src/editors alike, by the one list PZRegisterEditors()
// (editors/editorregistrations.h), which whoever makes nodes by class name calls first.
class PZEditorRegistry
{
public:
    using Factory = std::function<PZInspectorNode *(QObject *owner)>;
    // Applies the value to the node, which is of the class the setting was registered for; false
    // when the value is not of the kind the setting takes (or names nothing).
    using Applier = std::function<bool(PZInspectorNode *node, const QVariant &value)>;

    // Why the registry could not make a node or apply a setting: an error of this domain whose
    // code is the reason and whose user info names the class and, when the fault concerns one,
    // the setting.
    static constexpr QLatin1StringView errorDomain { "PZEditorRegistry" };
    enum ErrorCode { UnknownClass = 1, UnknownSetting, WrongValue };
    struct ErrorKey
    {
        static constexpr QLatin1StringView className { "className" };
        static constexpr QLatin1StringView setting { "setting" };
    };

    static PZEditorRegistry &shared();

    // A name that is taken gets the new class.
    template <typename Node> void registerClass()
    {
        registerClass(QLatin1StringView(Node::staticMetaObject.className()),
            &Node::staticMetaObject, [](QObject *owner) { return new Node(owner); });
    }
    void registerClass(QLatin1StringView className, const QMetaObject *metaObject, Factory factory);
    // A setting of Node and its subclasses; it hides a property of the same name.
    template <typename Node, typename Apply>
    void registerSetting(QLatin1StringView name, Apply apply)
    {
        registerSetting(
            &Node::staticMetaObject, name, [apply](PZInspectorNode *node, const QVariant &value) {
                return apply(static_cast<Node *>(node), value);
            });
    }
    void registerSetting(const QMetaObject *metaObject, QLatin1StringView name, Applier applier);

    // The meta-object of the class registered under the name; null for none.
    const QMetaObject *metaObject(QStringView className) const;
    bool hasClass(QStringView className) const { return metaObject(className) != nullptr; }

    // Makes the node of the class for the owner and applies the settings in order; nothing,
    // with the reason in *error, for an unknown class, an unknown setting or a value of the
    // wrong kind. Fails the assertion "owner" without an owner.
    std::unique_ptr<PZInspectorNode> create(QStringView className, QObject *owner,
        const PZEditorSettings &settings = {}, platform::Error *error = nullptr) const;
    // Applies the settings in order to an existing node, stopping at the first fault.
    bool applySettings(PZInspectorNode *node, const PZEditorSettings &settings,
        platform::Error *error = nullptr) const;
    // Whether the node's class takes the setting.
    bool hasSetting(const PZInspectorNode *node, QLatin1StringView name) const;

private:
    PZEditorRegistry();

    struct Entry
    {
        const QMetaObject *metaObject = nullptr;
        Factory factory;
    };
    const Applier *applierFor(const QMetaObject *metaObject, QLatin1StringView name) const;
    bool applySetting(
        PZInspectorNode *node, const PZEditorSetting &setting, platform::Error *error) const;

    QHash<QString, Entry> m_entries;
    // By class, then by setting name.
    QHash<const QMetaObject *, QHash<QString, Applier>> m_settings;
};
