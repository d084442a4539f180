/*
 * Ties a key of one object to a key path of another by observing both ends. bind() files a Binding
 * in a table hung on the bound object; a change at the target runs push(), a change at the object
 * runs writeBack(). Each direction holds its own guard while it writes, so the change it causes at
 * the other end is not sent back. The observations ask for no values, so both directions read the
 * current one themselves.
 */
#include "objectmodel/binding.h"

#include "objectmodel/associatedvalues.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/keyvalueobserving.h"
#include "platform/guard.h"
#include "platform/value.h"

#include <QHash>

namespace platform {
namespace {

// Only the addresses of these three count: the first is the key of the table among the object's
// associated values, the other two tell observeValue() which end changed.
const char BindingsKey = 0;
char TargetContext = 0;
char ObjectContext = 0;

// One binding in force: pushes the target's value into the object and writes the object's own
// changes back. Held by the bound object's binding table.
class Binding : public KeyValueObserver
{
public:
    Binding(QObject *object, const QString &name, QObject *target, const QString &keyPath,
        const QVariantMap &options);

    BindingInfo info() const { return { m_target, m_keyPath, m_options }; }

    void observeValue(
        const QString &keyPath, QObject *object, const QVariantMap &change, void *context) override;

private:
    QVariant displayedValue(const QVariant &value) const;
    void push();
    void writeBack();

    QObject *m_object;
    QString m_name;
    // Weak, because the target can be destroyed before the object; push() and writeBack() then do
    // nothing.
    QPointer<QObject> m_target;
    QString m_keyPath;
    QVariantMap m_options;
    std::shared_ptr<ValueTransformer> m_transformer;
    Guard m_pushing;
    Guard m_writingBack;
};

using BindingTable = std::shared_ptr<QHash<QString, std::shared_ptr<Binding>>>;

// A transformer object wins over a name, and a null one falls through to the name. With neither,
// the result is null and values pass unchanged.
std::shared_ptr<ValueTransformer> transformerFromOptions(const QVariantMap &options)
{
    const QVariant given = options.value(ValueTransformerBindingOption);
    if (given.canConvert<std::shared_ptr<ValueTransformer>>()) {
        if (auto transformer = given.value<std::shared_ptr<ValueTransformer>>())
            return transformer;
    }
    const QString name = options.value(ValueTransformerNameBindingOption).toString();
    return name.isEmpty() ? nullptr : ValueTransformer::valueTransformer(name);
}

QString placeholderOption(const QVariant &marker)
{
    switch (marker.value<SelectionMarker>().kind) {
    case MarkerKind::NoSelection:
        return NoSelectionPlaceholderBindingOption;
    case MarkerKind::MultipleValues:
        return MultipleValuesPlaceholderBindingOption;
    case MarkerKind::NotApplicable:
        return NotApplicablePlaceholderBindingOption;
    }
    return QString();
}

Binding::Binding(QObject *object, const QString &name, QObject *target, const QString &keyPath,
    const QVariantMap &options)
    : m_object(object)
    , m_name(name)
    , m_target(target)
    , m_keyPath(keyPath)
    , m_options(options)
    , m_transformer(transformerFromOptions(options))
{
    addObserver(target, this, keyPath, 0, &TargetContext);
    push();
    // Observed only after the first push, so that push is not heard as a change of the object's
    // own, and a NOTIFY hook made here caches the value already pushed.
    addObserver(object, this, name, 0, &ObjectContext);
}

void Binding::observeValue(const QString &, QObject *, const QVariantMap &, void *context)
{
    if (context == &TargetContext && !m_writingBack.isLocked())
        push();
    else if (context == &ObjectContext && !m_pushing.isLocked())
        writeBack();
}

// Markers are replaced before the transformer can see them. The null placeholder is chosen after
// it, so a transformer that answers nil gets it too. With no transformer and "NSNullPlaceholder"
// set to "Untitled", a nil title shows "Untitled"; without that option it stays nil.
QVariant Binding::displayedValue(const QVariant &value) const
{
    if (isMarker(value))
        return m_options.value(placeholderOption(value));
    const QVariant plain = nilForNull(value);
    const QVariant transformed = m_transformer ? m_transformer->transformedValue(plain) : plain;
    if (isNilOrNull(transformed))
        return m_options.value(NullPlaceholderBindingOption);
    return transformed;
}

void Binding::push()
{
    if (!m_target)
        return;
    const QVariant value = valueForKeyPath(m_target, m_keyPath);
    const QVariant shown = displayedValue(value);
    const GuardLocker pushing(m_pushing);
    // A receiver also gets the raw value, since shown no longer tells a marker from its
    // placeholder.
    if (auto *receiver = dynamic_cast<BindingReceiver *>(m_object))
        receiver->receiveBoundValue(m_name, shown, value, m_options);
    else
        setValue(m_object, shown, m_name);
}

void Binding::writeBack()
{
    if (!m_target)
        return;
    QVariant value = valueForKey(m_object, m_name);
    if (m_transformer) {
        // Without a reverse the binding is one-way: the object's change stays in the object.
        if (!m_transformer->allowsReverseTransformation())
            return;
        value = m_transformer->reverseTransformedValue(value);
    }
    const GuardLocker writingBack(m_writingBack);
    setValueForKeyPath(m_target, value, m_keyPath);
}

// The pointer is copied, not the hash, so an insert or take through the copy changes the table the
// object holds. Null before the first bind().
BindingTable bindingTable(const QObject *object)
{
    return associatedValue<BindingTable>(object, &BindingsKey);
}

} // namespace

void bind(QObject *object, const QString &binding, QObject *target, const QString &keyPath,
    const QVariantMap &options)
{
    if (!object || !target || binding.isEmpty() || keyPath.isEmpty())
        return;
    // The old binding must go first: still observing the object while the new one pushes, it would
    // write the pushed value back to its own target.
    unbind(object, binding);
    BindingTable table = bindingTable(object);
    if (!table) {
        table = std::make_shared<QHash<QString, std::shared_ptr<Binding>>>();
        setAssociatedValue(object, &BindingsKey, table);
    }
    // Made before it is filed, so that a binding made while pushing does not meet a half one.
    auto made = std::make_shared<Binding>(object, binding, target, keyPath, options);
    table->insert(binding, std::move(made));
}

void unbind(QObject *object, const QString &binding)
{
    const BindingTable table = bindingTable(object);
    if (!table)
        return;
    // Released after it left the table: its teardown may look the table up again.
    const std::shared_ptr<Binding> removed = table->take(binding);
}

BindingInfo bindingInfo(const QObject *object, const QString &binding)
{
    const BindingTable table = bindingTable(object);
    const auto found = table ? table->value(binding) : nullptr;
    return found ? found->info() : BindingInfo();
}

} // namespace platform
