/*
 * Makes inspector nodes by class name and sets them up from an ordered list of settings. create
 * finds the class's entry, lets its factory build the node and passes that to applySettings, which
 * stops at the first setting that fails. A function registered for the node's class or a base of
 * it handles a setting first; without one, the value is converted to the type of the writable
 * property of that name and written through the meta-object. registerClass and registerSetting
 * fill the two hashes these lookups read, so a class must be registered before create is asked for
 * it.
 */
#include "inspector/editorregistry.h"

#include "inspector/inspectornode.h"
#include "inspector/namedsettings.h"
#include "platform/assertion.h"

#include <QMetaEnum>
#include <QMetaProperty>

#include <cmath>
#include <optional>

namespace {

bool isIntegerType(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isUnsignedType(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isFloatingType(QMetaType type)
{
    return type.id() == QMetaType::Double || type.id() == QMetaType::Float;
}

// A number for a number property: integers for integers when whole and in range (no sign lost),
// any number for a floating-point property.
std::optional<QVariant> numberForProperty(const QVariant &value, QMetaType target)
{
    const QMetaType source = value.metaType();
    if (!isIntegerType(source) && !isFloatingType(source))
        return std::nullopt;
    // A float property gets a double as well; QMetaProperty::write converts it.
    if (isFloatingType(target))
        return QVariant(value.toDouble());
    if (isFloatingType(source)) {
        const double number = value.toDouble();
        if (!std::isfinite(number) || std::trunc(number) != number)
            return std::nullopt;
    }
    // An unsigned source is never read as signed: a value above 9223372036854775807 would turn
    // negative and be refused for an unsigned property.
    const bool negative = isUnsignedType(source) ? false : value.toLongLong() < 0;
    if (negative && isUnsignedType(target))
        return std::nullopt;
    // The conversion can succeed and still cut bits off: 70000 for a short property becomes 4464,
    // which differs from the source below and gives none.
    QVariant converted = value;
    if (!converted.convert(target))
        return std::nullopt;
    // A value that does not fit comes back different.
    const bool fits = negative ? converted.toLongLong() == value.toLongLong()
                               : converted.toULongLong() == value.toULongLong();
    if (!fits)
        return std::nullopt;
    return converted;
}

// The value a property of the meta type takes for the setting; none for a value of another kind.
std::optional<QVariant> valueForProperty(const QMetaProperty &property, const QVariant &value)
{
    const QMetaType target = property.metaType();
    // Tested before the invalid value, so that a QVariant property receives an invalid value as it
    // is.
    if (target == QMetaType::fromType<QVariant>())
        return value;
    // For other properties an invalid value means the type's default: 0 for a number, an empty
    // string, a null pointer.
    if (!value.isValid())
        return QVariant(target);
    if (value.metaType() == target)
        return value;
    // An enumeration takes a key's name or an integer that matches a key. Both go on as int, which
    // QMetaProperty::write accepts for an enumeration.
    if (property.isEnumType()) {
        const QMetaEnum enumerator = property.enumerator();
        if (value.metaType().id() == QMetaType::QString) {
            bool found = false;
            const int key = enumerator.keyToValue(value.toString().toLatin1().constData(), &found);
            if (!found)
                return std::nullopt;
            return QVariant(key);
        }
        if (!isIntegerType(value.metaType())
            || !enumerator.valueToKey(static_cast<int>(value.toLongLong())))
            return std::nullopt;
        return QVariant(static_cast<int>(value.toLongLong()));
    }
    if (isIntegerType(target) || isFloatingType(target))
        return numberForProperty(value, target);
    // No other conversion is tried. QMetaProperty::write alone would turn the string "12" into 12
    // for an int property; here it is a wrong value.
    return std::nullopt;
}

platform::Error registryError(PZEditorRegistry::ErrorCode code, const QString &className,
    const QString &setting, const QString &message)
{
    QVariantMap userInfo { { PZEditorRegistry::ErrorKey::className, className } };
    if (!setting.isEmpty())
        userInfo.insert(PZEditorRegistry::ErrorKey::setting, setting);
    return platform::Error(PZEditorRegistry::errorDomain, code, message, userInfo);
}

} // namespace

PZEditorRegistry::PZEditorRegistry()
{
    // The registry passes itself because shared() is still initialising its static object at this
    // point; a registration that called shared() instead would enter that initialisation again.
    PZRegisterNamedSettings(*this);
}

PZEditorRegistry &PZEditorRegistry::shared()
{
    static PZEditorRegistry registry;
    return registry;
}

void PZEditorRegistry::registerClass(
    QLatin1StringView className, const QMetaObject *metaObject, Factory factory)
{
    // inherits() also accepts PZInspectorNode's own meta-object. The entry keeps the pointer, so
    // the meta-object must live as long as the registry.
    PZAssert(metaObject && metaObject->inherits(&PZInspectorNode::staticMetaObject),
        QStringLiteral("inspector node class"));
    m_entries.insert(QString(className), Entry { metaObject, std::move(factory) });
}

void PZEditorRegistry::registerSetting(
    const QMetaObject *metaObject, QLatin1StringView name, Applier applier)
{
    // The key is the meta-object's address, the same one applierFor meets on its way up the class
    // chain. A second registration for the same class and name replaces the first.
    m_settings[metaObject].insert(QString(name), std::move(applier));
}

const QMetaObject *PZEditorRegistry::metaObject(QStringView className) const
{
    const auto entry = m_entries.constFind(className.toString());
    return entry == m_entries.cend() ? nullptr : entry->metaObject;
}

std::unique_ptr<PZInspectorNode> PZEditorRegistry::create(QStringView className, QObject *owner,
    const PZEditorSettings &settings, platform::Error *error) const
{
    PZAssert(owner, QStringLiteral("owner"));
    const auto entry = m_entries.constFind(className.toString());
    if (entry == m_entries.cend() || !entry->factory) {
        if (error)
            *error = registryError(UnknownClass, className.toString(), QString(),
                QStringLiteral("Missing class %1").arg(className));
        return nullptr;
    }
    // The node is owned from here on, so a setting that fails destroys the partly set up node
    // instead of returning it.
    std::unique_ptr<PZInspectorNode> node(entry->factory(owner));
    if (!node || !applySettings(node.get(), settings, error))
        return nullptr;
    return node;
}

bool PZEditorRegistry::applySettings(
    PZInspectorNode *node, const PZEditorSettings &settings, platform::Error *error) const
{
    PZAssert(node, QStringLiteral("node"));
    // Nothing is rolled back: settings before the failing one stay applied to the node. create
    // discards such a node, but a caller with an existing node keeps the changes.
    for (const PZEditorSetting &setting : settings)
        if (!applySetting(node, setting, error))
            return false;
    // Clears an error left from an earlier call, so that after success the caller does not read an
    // old reason.
    if (error)
        *error = {};
    return true;
}

bool PZEditorRegistry::hasSetting(const PZInspectorNode *node, QLatin1StringView name) const
{
    const QMetaObject *metaObject = node->metaObject();
    // Looks in the same order as applySetting, but tests only the name: a value can still be
    // refused.
    if (applierFor(metaObject, name))
        return true;
    // indexOfProperty needs a terminated string, which a string view does not promise, hence the
    // copy. It searches the base classes too.
    const int index = metaObject->indexOfProperty(QByteArray(name.data(), name.size()).constData());
    return index >= 0 && metaObject->property(index).isWritable();
}

const PZEditorRegistry::Applier *PZEditorRegistry::applierFor(
    const QMetaObject *metaObject, QLatin1StringView name) const
{
    // Goes from the node's own class up to QObject, so the registration nearest to the class wins
    // over one of the same name on a base.
    for (const QMetaObject *kind = metaObject; kind; kind = kind->superClass()) {
        const auto settings = m_settings.constFind(kind);
        if (settings == m_settings.cend())
            continue;
        const auto applier = settings->constFind(QString(name));
        // Points into the hash: use it at once, since a later registration may move or replace the
        // function.
        if (applier != settings->cend())
            return &*applier;
    }
    return nullptr;
}

bool PZEditorRegistry::applySetting(
    PZInspectorNode *node, const PZEditorSetting &setting, platform::Error *error) const
{
    const QMetaObject *metaObject = node->metaObject();
    const QString className = QString::fromLatin1(metaObject->className());
    // Returns false so that each failing path can report and leave in one statement.
    auto fail = [&](ErrorCode code, const QString &message) {
        if (error)
            *error = registryError(code, className, QString(setting.name), message);
        return false;
    };
    const QString wrongValue
        = QStringLiteral("Wrong value for %1 of %2").arg(setting.name, className);
    // A registered function has the last word: when it refuses the value, a property of the same
    // name is not tried.
    if (const Applier *applier = applierFor(metaObject, setting.name))
        return (*applier)(node, setting.value) || fail(WrongValue, wrongValue);
    const int index = metaObject->indexOfProperty(
        QByteArray(setting.name.data(), setting.name.size()).constData());
    // A property that exists but is read-only is reported as an unknown setting, in line with
    // hasSetting.
    if (index < 0 || !metaObject->property(index).isWritable())
        return fail(UnknownSetting,
            QStringLiteral("Unknown setting %1 of %2").arg(setting.name, className));
    const QMetaProperty property = metaObject->property(index);
    const std::optional<QVariant> value = valueForProperty(property, setting.value);
    if (!value || !property.write(node, *value))
        return fail(WrongValue, wrongValue);
    return true;
}
