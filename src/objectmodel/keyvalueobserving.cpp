#include "objectmodel/keyvalueobserving.h"

#include "objectmodel/associatedvalues.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/object.h"
#include "objectmodel/objectmodellog.h"
#include "platform/connectentry.h"
#include "platform/guardedcall.h"
#include "platform/log.h"
#include "platform/value.h"

#include <QDebug>
#include <QHash>
#include <QMetaProperty>
#include <QPointer>
#include <QVarLengthArray>

#include <algorithm>
#include <utility>

namespace platform {
namespace kvo {

class ObservationInfo;

// A forwarder watches a key path on behalf of an observance (the rest of its path on the
// object its first key holds, or a key path its first key depends on) and turns the changes it
// hears into will/did announcements of the observance.
class Forwarder : public KeyValueObserver
{
public:
    Forwarder(Observance *owner, QObject *object, const QString &keyPath);
    void observeValue(
        const QString &keyPath, QObject *object, const QVariantMap &change, void *context) override;
    QObject *object() const { return m_object; }

private:
    Observance *m_owner;
    QPointer<QObject> m_object;
};

// One addObserver(): an observer of a key path of an object with its options and context.
class Observance : public std::enable_shared_from_this<Observance>
{
public:
    Observance(ObservationInfo *info, QObject *object, KeyValueObserver *observer,
        const QString &keyPath, KeyValueObservingOptions options, void *context);

    void attach();
    void detach();
    void infoGone() { m_info = nullptr; }

    bool matches(KeyValueObserver *observer, const QString &keyPath, void *context) const
    {
        return !m_removed && m_observer == observer && m_keyPath == keyPath && m_context == context;
    }
    const QString &firstKey() const { return m_firstKey; }
    bool isRemoved() const { return m_removed; }

    // firstValue, when given, is the first key's value before the change (a NOTIFY signal has
    // already changed it).
    void will(KeyValueChangeKind kind, const IndexSet &indexes, const QVariant *firstValue);
    void did();
    void deliverInitial();

private:
    QVariant currentValue(const QVariant *firstValue) const;
    QVariant elementsAt(const QVariant &collection) const;
    QVariantMap baseChange() const;
    void hookRest();
    void hookOperatorCollection();
    void deliver(const QVariantMap &change);

    ObservationInfo *m_info;
    QObject *m_object;
    // The object as a model object, or nullptr for a plain QObject.
    Object *m_model;
    KeyValueObserver *m_observer;
    QString m_keyPath;
    QString m_firstKey;
    QString m_rest;
    KeyValueObservingOptions m_options;
    void *m_context;
    bool m_removed = false;
    int m_depth = 0;
    KeyValueChangeKind m_kind = KeyValueChangeKind::Setting;
    IndexSet m_indexes;
    QVariant m_old;
    std::vector<std::unique_ptr<Forwarder>> m_dependencies;
    // The rest of the path is observed on the object the first key holds, or on each object
    // element of the array it holds.
    QString m_restPath;
    std::vector<std::unique_ptr<Forwarder>> m_restForwarders;
};

// Turns a plain QObject's NOTIFY signal into a change of the property, with the value cached
// at the previous change as the old value.
class NotifyHook : public QObject
{
    Q_OBJECT

public:
    NotifyHook(ObservationInfo *info, QObject *object, const QMetaProperty &property);

public Q_SLOTS:
    void notified();

private:
    ObservationInfo *m_info;
    QObject *m_object;
    QString m_key;
    QVariant m_cached;
};

// Everything that observes one object: held by a model object (Object) itself, by any other
// object as an associated value, so it goes with the object.
class ObservationInfo
{
public:
    explicit ObservationInfo(QObject *object)
        : m_object(object)
        , m_model(qobject_cast<Object *>(object))
    { }
    ~ObservationInfo();
    // Drops every registration at once, also while a delivery still holds this record.
    void objectDestroyed();

    void add(const std::shared_ptr<Observance> &observance);
    void remove(const Observance *observance);
    std::shared_ptr<Observance> find(
        KeyValueObserver *observer, const QString &keyPath, void *context) const;
    bool isEmpty() const { return m_observances.size() == m_removedCount; }
    bool isObserving(const QString &key) const;
    Object *model() const { return m_model; }

    void willChange(const QString &key, KeyValueChangeKind kind, const IndexSet &indexes,
        const QVariant *firstValue = nullptr);
    void didChange(const QString &key);

private:
    // The observances of the key as they are when a change begins: a delivery may add or remove
    // some. On the stack: a key has few observers.
    using Snapshot = QVarLengthArray<std::shared_ptr<Observance>, 4>;
    Snapshot observing(const QString &key) const;
    void hookNotifySignal(const QString &key);

    QObject *m_object;
    Object *m_model;
    // Removed observances stay in place until they are half the list: an object observed by
    // many (a selected object under hundreds of editors) sheds them without a search each.
    std::vector<std::shared_ptr<Observance>> m_observances;
    size_t m_removedCount = 0;
    QHash<QString, NotifyHook *> m_hooks;
};

namespace {

const char InfoKey = 0;
constexpr int MaximumForwardingDepth = 64;
char ForwarderContext = 0;

} // namespace

// A model object holds its record itself, and drops it as it is destroyed; other objects find
// theirs among their associated values.
struct ObservationInfoSlot
{
    static std::shared_ptr<ObservationInfo> *of(const QObject *object)
    {
        auto *model = qobject_cast<Object *>(const_cast<QObject *>(object));
        return model ? &model->m_observationInfo : nullptr;
    }
};

void releaseObservationInfo(std::shared_ptr<ObservationInfo> info)
{
    // Observers must stop hearing at once, even when a delivery in progress holds the record.
    info->objectDestroyed();
}

namespace {

std::shared_ptr<ObservationInfo> infoFor(const QObject *object)
{
    if (const auto *slot = ObservationInfoSlot::of(object))
        return *slot;
    return associatedValue<std::shared_ptr<ObservationInfo>>(object, &InfoKey);
}

std::shared_ptr<ObservationInfo> createInfoFor(QObject *object)
{
    if (auto *slot = ObservationInfoSlot::of(object)) {
        if (!*slot)
            *slot = std::make_shared<ObservationInfo>(object);
        return *slot;
    }
    if (auto info = associatedValue<std::shared_ptr<ObservationInfo>>(object, &InfoKey))
        return info;
    auto info = std::make_shared<ObservationInfo>(object);
    setAssociatedValue(object, &InfoKey, info);
    // Observers must stop hearing at once, even when a delivery in progress holds the record.
    connectEntry(
        "key-value observing", object, &QObject::destroyed, object, [weak = std::weak_ptr(info)] {
            if (const auto destroyed = weak.lock())
                destroyed->objectDestroyed();
        });
    return info;
}

std::pair<QString, QString> splitFirst(const QString &keyPath)
{
    const qsizetype dot = keyPath.indexOf(u'.');
    if (dot < 0)
        return { keyPath, QString() };
    return { keyPath.left(dot), keyPath.mid(dot + 1) };
}

// The part of a path after an array that each element answers: an operator that maps over the
// elements passes its rest on, "@count" and unknown operators need nothing of the elements.
QString elementPath(const QString &rest)
{
    if (!rest.startsWith(u'@'))
        return rest;
    const auto [name, after] = splitFirst(rest);
    return name == DistinctUnionOfObjectsOperator ? after : QString();
}

} // namespace

Forwarder::Forwarder(Observance *owner, QObject *object, const QString &keyPath)
    : m_owner(owner)
    , m_object(object)
{
    addObserver(object, this, keyPath, KeyValueObservingOptionPrior, &ForwarderContext);
}

void Forwarder::observeValue(const QString &, QObject *, const QVariantMap &change, void *)
{
    if (change.value(KeyValueChangeNotificationIsPriorKey).toBool())
        m_owner->will(KeyValueChangeKind::Setting, IndexSet(), nullptr);
    else
        m_owner->did();
}

Observance::Observance(ObservationInfo *info, QObject *object, KeyValueObserver *observer,
    const QString &keyPath, KeyValueObservingOptions options, void *context)
    : m_info(info)
    , m_object(object)
    , m_model(info->model())
    , m_observer(observer)
    , m_keyPath(keyPath)
    , m_options(options)
    , m_context(context)
{
    std::tie(m_firstKey, m_rest) = splitFirst(keyPath);
}

void Observance::attach()
{
    // Keys declared as depending on each other would register forwarders without end.
    static thread_local int depth = 0;
    if (depth > MaximumForwardingDepth) {
        PZLog(objectmodelLog,
            QStringLiteral("Key path %1 is too deep or its dependencies form a cycle")
                .arg(m_keyPath));
        return;
    }
    ++depth;
    hookOperatorCollection();
    if (m_model) {
        m_model->observingBeganForKey(m_firstKey);
        const QStringList dependencies = m_model->keyPathsForValuesAffectingKey(m_firstKey);
        for (const QString &dependency : dependencies) {
            if (dependency != m_firstKey)
                m_dependencies.push_back(std::make_unique<Forwarder>(this, m_object, dependency));
        }
    }
    hookRest();
    --depth;
}

void Observance::detach()
{
    if (m_removed)
        return;
    m_removed = true;
    auto keepAlive = shared_from_this();
    m_dependencies.clear();
    m_restForwarders.clear();
    if (m_info)
        m_info->remove(this);
    m_info = nullptr;
    // An observance still registered has a living observer: one that goes ends them all first.
    m_observer->observanceDetached();
}

// An operator applied to an object that stands for a collection (a controller's selection)
// changes with that collection's elements.
void Observance::hookOperatorCollection()
{
    if (!m_model || !m_firstKey.startsWith(u'@'))
        return;
    const QString collectionKey = m_model->collectionKeyForOperators();
    if (!collectionKey.isEmpty()) {
        m_dependencies.push_back(
            std::make_unique<Forwarder>(this, m_object, collectionKey + u'.' + m_keyPath));
    }
}

void Observance::hookRest()
{
    // A single key has nothing to follow.
    if (m_rest.isEmpty())
        return;
    const auto [path, objects] = keyPathContinuation(m_object, m_keyPath);
    // Forwarders hold their objects weakly: one destroyed is never taken for a new one at the
    // same address.
    const bool unchanged = path == m_restPath && size_t(objects.size()) == m_restForwarders.size()
        && std::equal(objects.cbegin(), objects.cend(), m_restForwarders.cbegin(),
            [](QObject *object, const auto &forwarder) { return forwarder->object() == object; });
    if (unchanged)
        return;
    m_restForwarders.clear();
    m_restPath = path;
    m_restForwarders.reserve(objects.size());
    for (QObject *object : std::as_const(objects))
        m_restForwarders.push_back(std::make_unique<Forwarder>(this, object, path));
}

QVariant Observance::currentValue(const QVariant *firstValue) const
{
    if (!firstValue)
        return valueForKeyPath(m_object, m_keyPath);
    return m_rest.isEmpty() ? *firstValue : valueForKeyPath(*firstValue, m_rest);
}

QVariant Observance::elementsAt(const QVariant &collection) const
{
    const QVariantList list = collection.toList();
    QVariantList elements;
    for (qsizetype index : m_indexes.toList()) {
        if (index < list.size())
            elements.append(list.at(index));
    }
    return elements;
}

QVariantMap Observance::baseChange() const
{
    // Most changes are settings told without values: they share one dictionary.
    static const QVariantMap setting { { KeyValueChangeKindKey,
        int(KeyValueChangeKind::Setting) } };
    if (m_kind == KeyValueChangeKind::Setting)
        return setting;
    return { { KeyValueChangeKindKey, int(m_kind) },
        { KeyValueChangeIndexesKey, QVariant::fromValue(m_indexes) } };
}

void Observance::will(KeyValueChangeKind kind, const IndexSet &indexes, const QVariant *firstValue)
{
    if (m_removed || m_depth++ > 0)
        return;
    m_kind = kind;
    m_indexes = indexes;
    m_old = QVariant();
    const bool wantsOld = m_options & KeyValueObservingOptionOld;
    if (wantsOld && kind == KeyValueChangeKind::Setting)
        m_old = nullForNil(currentValue(firstValue));
    else if (wantsOld && kind != KeyValueChangeKind::Insertion)
        m_old = elementsAt(currentValue(firstValue));
    if (!(m_options & KeyValueObservingOptionPrior))
        return;
    QVariantMap change = baseChange();
    change.insert(KeyValueChangeNotificationIsPriorKey, true);
    if (m_old.isValid())
        change.insert(KeyValueChangeOldKey, m_old);
    deliver(change);
}

void Observance::did()
{
    if (m_removed || m_depth == 0 || --m_depth > 0)
        return;
    auto keepAlive = shared_from_this();
    hookRest();
    QVariantMap change = baseChange();
    if (m_old.isValid())
        change.insert(KeyValueChangeOldKey, m_old);
    if (m_options & KeyValueObservingOptionNew) {
        if (m_kind == KeyValueChangeKind::Setting)
            change.insert(KeyValueChangeNewKey, nullForNil(currentValue(nullptr)));
        else if (m_kind != KeyValueChangeKind::Removal)
            change.insert(KeyValueChangeNewKey, elementsAt(currentValue(nullptr)));
    }
    m_old = QVariant();
    deliver(change);
}

void Observance::deliverInitial()
{
    QVariantMap change { { KeyValueChangeKindKey, int(KeyValueChangeKind::Setting) } };
    if (m_options & KeyValueObservingOptionNew)
        change.insert(KeyValueChangeNewKey, nullForNil(currentValue(nullptr)));
    deliver(change);
}

void Observance::deliver(const QVariantMap &change)
{
    if (!m_removed && m_observer)
        m_observer->observeValue(m_keyPath, m_object, change, m_context);
}

NotifyHook::NotifyHook(ObservationInfo *info, QObject *object, const QMetaProperty &property)
    : m_info(info)
    , m_object(object)
    , m_key(QString::fromLatin1(property.name()))
    , m_cached(valueForKey(object, m_key))
{
    // The notify signal is found at run time and the hook is its own receiver: a slot whose
    // body runs isolated, as connectEntry's deliveries do, needs no relay object beside every
    // hook (one per observed property of every watched object).
    const int slot = metaObject()->indexOfSlot("notified()");
    QObject::connect(object, property.notifySignal(), this, metaObject()->method(slot));
}

void NotifyHook::notified()
{
    platform::isolatedCall("NotifyHook", [this] {
        const QVariant old = m_cached;
        m_cached = valueForKey(m_object, m_key);
        m_info->willChange(m_key, KeyValueChangeKind::Setting, IndexSet(), &old);
        m_info->didChange(m_key);
    });
}

ObservationInfo::~ObservationInfo()
{
    objectDestroyed();
}

void ObservationInfo::objectDestroyed()
{
    const auto observances = std::exchange(m_observances, {});
    m_removedCount = 0;
    for (const auto &observance : observances) {
        observance->infoGone();
        observance->detach();
    }
    qDeleteAll(std::exchange(m_hooks, {}));
}

void ObservationInfo::add(const std::shared_ptr<Observance> &observance)
{
    m_observances.push_back(observance);
    if (!m_model)
        hookNotifySignal(observance->firstKey());
}

// Called by a detaching observance, which is already marked removed.
void ObservationInfo::remove(const Observance *)
{
    if (++m_removedCount * 2 < m_observances.size())
        return;
    std::erase_if(m_observances, [](const auto &entry) { return entry->isRemoved(); });
    m_removedCount = 0;
}

bool ObservationInfo::isObserving(const QString &key) const
{
    return std::any_of(m_observances.cbegin(), m_observances.cend(),
        [&](const auto &entry) { return !entry->isRemoved() && entry->firstKey() == key; });
}

std::shared_ptr<Observance> ObservationInfo::find(
    KeyValueObserver *observer, const QString &keyPath, void *context) const
{
    for (auto it = m_observances.rbegin(); it != m_observances.rend(); ++it) {
        if ((*it)->matches(observer, keyPath, context))
            return *it;
    }
    return nullptr;
}

ObservationInfo::Snapshot ObservationInfo::observing(const QString &key) const
{
    Snapshot result;
    for (const auto &observance : m_observances) {
        if (!observance->isRemoved() && observance->firstKey() == key)
            result.push_back(observance);
    }
    return result;
}

void ObservationInfo::willChange(const QString &key, KeyValueChangeKind kind,
    const IndexSet &indexes, const QVariant *firstValue)
{
    for (const auto &observance : observing(key))
        observance->will(kind, indexes, firstValue);
}

void ObservationInfo::didChange(const QString &key)
{
    for (const auto &observance : observing(key))
        observance->did();
}

void ObservationInfo::hookNotifySignal(const QString &key)
{
    if (m_hooks.contains(key))
        return;
    const QMetaObject *meta = m_object->metaObject();
    const int index = meta->indexOfProperty(key.toLatin1().constData());
    const QMetaProperty property = index < 0 ? QMetaProperty() : meta->property(index);
    m_hooks.insert(
        key, property.hasNotifySignal() ? new NotifyHook(this, m_object, property) : nullptr);
}

} // namespace kvo

KeyPathContinuation keyPathContinuation(QObject *object, const QString &keyPath)
{
    const auto [firstKey, rest] = kvo::splitFirst(keyPath);
    if (!object || rest.isEmpty() || firstKey.startsWith(u'@'))
        return {};
    const QVariant value = valueForKey(object, firstKey);
    if (QObject *child = objectValue(value))
        return { rest, { child } };
    if (value.metaType().id() != QMetaType::QVariantList)
        return {};
    KeyPathContinuation continuation { kvo::elementPath(rest), {} };
    if (continuation.keyPath.isEmpty())
        return continuation;
    const QVariantList elements = value.toList();
    continuation.objects.reserve(elements.size());
    for (const QVariant &element : elements) {
        if (QObject *elementObject = objectValue(element))
            continuation.objects.append(elementObject);
    }
    return continuation;
}

using kvo::Observance;
using kvo::ObservationInfo;

KeyValueObserver::~KeyValueObserver()
{
    removeAllObservations();
}

void KeyValueObserver::removeAllObservations()
{
    const auto observances = std::exchange(m_observances, {});
    for (const auto &weak : observances) {
        if (const auto observance = weak.lock())
            observance->detach();
    }
    m_detachedCount = 0;
}

void KeyValueObserver::observanceDetached()
{
    if (++m_detachedCount * 2 < m_observances.size())
        return;
    std::erase_if(m_observances, [](const auto &weak) {
        const auto observance = weak.lock();
        return !observance || observance->isRemoved();
    });
    m_detachedCount = 0;
}

void addObserver(QObject *object, KeyValueObserver *observer, const QString &keyPath,
    KeyValueObservingOptions options, void *context)
{
    if (!object || !observer || keyPath.isEmpty())
        return;
    const auto info = kvo::createInfoFor(object);
    auto observance
        = std::make_shared<Observance>(info.get(), object, observer, keyPath, options, context);
    info->add(observance);
    // Pruned when the list has doubled, so that many registrations of one observer stay linear.
    auto &observances = observer->m_observances;
    if (observances.size() >= observer->m_pruneAt) {
        std::erase_if(observances, [](const auto &weak) { return weak.expired(); });
        observer->m_pruneAt = std::max<size_t>(16, observances.size() * 2);
    }
    observances.push_back(observance);
    observance->attach();
    if (options & KeyValueObservingOptionInitial)
        observance->deliverInitial();
}

void removeObserver(
    QObject *object, KeyValueObserver *observer, const QString &keyPath, void *context)
{
    if (!object)
        return;
    const auto info = kvo::infoFor(object);
    if (!info)
        return;
    if (const auto observance = info->find(observer, keyPath, context))
        observance->detach();
}

bool hasObservers(const QObject *object)
{
    const auto info = kvo::infoFor(object);
    return info && !info->isEmpty();
}

bool hasObserversForKey(const QObject *object, const QString &key)
{
    const auto info = kvo::infoFor(object);
    return info && info->isObserving(key);
}

void willChangeValue(QObject *object, const QString &key)
{
    willChange(object, KeyValueChangeKind::Setting, IndexSet(), key);
}

void didChangeValue(QObject *object, const QString &key)
{
    didChange(object, KeyValueChangeKind::Setting, IndexSet(), key);
}

void willChange(
    QObject *object, KeyValueChangeKind kind, const IndexSet &indexes, const QString &key)
{
    if (const auto info = kvo::infoFor(object))
        info->willChange(key, kind, indexes);
}

void didChange(QObject *object, KeyValueChangeKind, const IndexSet &, const QString &key)
{
    if (const auto info = kvo::infoFor(object))
        info->didChange(key);
}

} // namespace platform

#include "keyvalueobserving.moc"
