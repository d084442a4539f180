#include "observation/blockobservation.h"

#include "observation/keyvaluechangeaccessors.h"
#include "observation/observations.h"
#include "platform/assertion.h"
#include "platform/dispatch.h"
#include "platform/keyvaluechange.h"
#include "platform/value.h"

#include <syslog.h>

namespace {
char BlockObservationContext = 0;
}

std::shared_ptr<PZBlockObservation> PZBlockObservation::observationWithObject(
    QObject *object, const QString &keyPath, quint64 options, Block block)
{
    auto observation
        = std::make_shared<PZBlockObservation>(object, keyPath, options, std::move(block));
    observation->start();
    return observation;
}

PZBlockObservation::PZBlockObservation(
    QObject *object, const QString &keyPath, quint64 options, Block block)
    : m_object(object)
    , m_keyPath(keyPath)
    , m_options(options)
    , m_block(std::move(block))
{
    PZParameterAssertText(object, "object");
    PZParameterAssertText(!keyPath.isEmpty(), "keyPath");
    PZParameterAssertText(m_block, "block");
}

PZBlockObservation::~PZBlockObservation()
{
    if (!m_cancelled)
        platform::reportDestructorFailure(
            QStringLiteral("Observation is not cancelled: %1").arg(description()));
    if (m_delayedInvocation)
        m_delayedInvocation->cancel();
}

void PZBlockObservation::start()
{
    if (m_options & PZDelayedObservingOption) {
        std::weak_ptr<PZBlockObservation> weak = shared_from_this();
        m_delayedInvocation = PZDelayedInvocation::delayedInvocationWithBlock([weak] {
            if (const auto self = weak.lock())
                self->deliverMerged();
        });
    }
    platform::addObserver(m_object, this, m_keyPath, m_options, &BlockObservationContext);
}

void PZBlockObservation::cancel()
{
    QMutexLocker locker(&m_lock);
    if (m_cancelled)
        return;
    m_cancelled = true;
    platform::removeObserver(m_object, this, m_keyPath, &BlockObservationContext);
    if (m_delayedInvocation)
        m_delayedInvocation->cancel();
    m_lastChange.reset();
    m_object = nullptr;
    m_keyPath.clear();
    m_block = nullptr;
}

QString PZBlockObservation::description() const
{
    return QStringLiteral("<PZBlockObservation: 0x%1>{object=%2, keyPath=%3}")
        .arg(quintptr(this), 0, 16)
        .arg(platform::describe(platform::fromObject(m_object)), m_keyPath);
}

void PZBlockObservation::observeValue(
    const QString &keyPath, QObject *object, const QVariantMap &change, void *context)
{
    if (context != &BlockObservationContext || m_cancelled)
        return;
    const bool setting
        = PZKeyValueChangeKind(change) == quint64(platform::KeyValueChangeKind::Setting);
    if (m_options & PZSettingOnlyObservingOption) {
        if (!setting)
            return;
    } else if (!setting) {
        const QString warning
            = QStringLiteral("WARNING: Mutation of %1.%2")
                  .arg(QString::fromLatin1(object->metaObject()->className()), keyPath);
        syslog(LOG_WARNING, "%s", warning.toUtf8().constData());
    }
    if (!PZChangedTestPasses(m_options, change))
        return;
    if (!(m_options & PZDelayedObservingOption)) {
        deliver(change);
        return;
    }
    PZMergeKeyValueChange(m_lastChange, change);
    if (!m_delayedInvocation->isScheduled())
        m_delayedInvocation->schedule();
}

void PZBlockObservation::deliver(const QVariantMap &change)
{
    // A copy: the block may cancel the observation, which drops m_block.
    const Block block = m_block;
    if (block)
        block(this, change);
}

void PZBlockObservation::deliverMerged()
{
    if (m_cancelled)
        return;
    const QVariantMap change = m_lastChange.value_or(QVariantMap());
    m_lastChange.reset();
    deliver(change);
    if (!m_lastChange || m_cancelled)
        return;
    // A change made during the delivery: the running invocation ignores a schedule, so it is
    // scheduled once this run has finished.
    std::weak_ptr<PZBlockObservation> weak = shared_from_this();
    platform::dispatchToMain([weak] {
        const auto self = weak.lock();
        if (self && !self->m_cancelled && self->m_lastChange
            && !self->m_delayedInvocation->isScheduled())
            self->m_delayedInvocation->schedule();
    });
}
