/*
 * Watches a dotted key path by registering for its first key and handing the rest to child
 * observations on the objects found there. observeValue() filters a change, calls the block and
 * then rebuilds the children through updateObservers(), since the key may now hold other objects.
 * Each node has its own copy of the block, and cancel() works down the tree from the node it is
 * called on.
 */
#include "observation/keypathobservation.h"

#include "observation/keyvaluechangeaccessors.h"
#include "observation/observations.h"
#include "platform/assertion.h"
#include "platform/guardedcall.h"
#include "platform/value.h"

namespace {
// Only its address matters: it marks the registrations made here, so that observeValue() can
// ignore others.
char KeyPathObservationContext = 0;
}

std::shared_ptr<PZKeyPathObservation> PZKeyPathObservation::observationWithObject(
    QObject *object, const QString &keyPath, quint64 options, Block block)
{
    return std::make_shared<PZKeyPathObservation>(object, keyPath, options, std::move(block));
}

PZKeyPathObservation::PZKeyPathObservation(
    QObject *object, const QString &keyPath, quint64 options, Block block)
    : m_object(object)
    , m_keyPath(keyPath)
    , m_options(options)
    , m_block(std::move(block))
{
    PZParameterAssertText(object, "object");
    PZParameterAssertText(!keyPath.isEmpty(), "keyPath");
    PZParameterAssertText(m_block, "block");
    const qsizetype dot = keyPath.indexOf(u'.');
    // The path "items.name" gives the key "items" and the rest "name"; a path without a dot is all
    // key, with an empty rest.
    m_key = dot < 0 ? keyPath : keyPath.left(dot);
    m_restOfKeyPath = dot < 0 ? QString() : keyPath.mid(dot + 1);
    m_observedKeyPath = m_key.startsWith(u'@') ? keyPath : m_key;
    platform::addObserver(object, this, m_observedKeyPath, platform::KeyValueObservingOptionPrior,
        &KeyPathObservationContext);
    updateObservers();
}

PZKeyPathObservation::~PZKeyPathObservation()
{
    if (!m_cancelled)
        platform::reportCaughtFailure(
            QStringLiteral("Observation is not cancelled: %1").arg(description()));
    // Children are cancelled by their parent before they go; an uncancelled parent still must
    // not leave them reporting too.
    for (const auto &child : std::as_const(m_observations))
        child->cancel();
}

void PZKeyPathObservation::cancel()
{
    QMutexLocker locker(&m_lock);
    if (m_cancelled)
        return;
    m_cancelled = true;
    // Unregistering needs m_object, so it must come before the pointer is cleared.
    platform::removeObserver(m_object, this, m_observedKeyPath, &KeyPathObservationContext);
    cancelObservations();
    m_object = nullptr;
    m_keyPath.clear();
    m_block = nullptr;
}

QString PZKeyPathObservation::description() const
{
    return QStringLiteral("<PZKeyPathObservation: 0x%1>{object=%2, keyPath=%3}")
        .arg(quintptr(this), 0, 16)
        .arg(platform::describe(platform::fromObject(m_object)), m_keyPath);
}

void PZKeyPathObservation::updateObservers()
{
    cancelObservations();
    if (!m_object)
        return;
    // The continuation gives the path left for the children and the objects to put them on; no
    // objects means no children.
    const auto [path, objects] = platform::keyPathContinuation(m_object.data(), m_keyPath);
    m_observations.reserve(objects.size());
    for (QObject *object : objects)
        m_observations.append(observationWithObject(object, path, m_options, m_block));
}

void PZKeyPathObservation::cancelObservations()
{
    // The list is emptied before the children are cancelled, so code reached from their cancel()
    // no longer finds them here.
    const auto children = std::exchange(m_observations, {});
    for (const auto &child : children)
        child->cancel();
}

void PZKeyPathObservation::observeValue(
    const QString &, QObject *, const QVariantMap &change, void *context)
{
    if (context != &KeyPathObservationContext || m_cancelled)
        return;
    if ((m_options & PZSettingOnlyObservingOption)
        && PZKeyValueChangeKind(change) != quint64(platform::KeyValueChangeKind::Setting))
        return;
    // Guarded: a block that fails is reported, and the sender and the forwarders carry on.
    const Block block = m_block;
    // Calls the copy, since the block may cancel this observation and so clear m_block while it
    // runs.
    platform::isolatedCall("PZKeyPathObservation delivery", [&] { block(this, change); });
    // m_cancelled is tested again because the block may have cancelled; a path of one key has no
    // children to rebuild.
    if (!m_restOfKeyPath.isEmpty() && !m_cancelled)
        updateObservers();
}
