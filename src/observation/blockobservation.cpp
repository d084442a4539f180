#include "observation/blockobservation.h"

#include "objectmodel/keyvaluechange.h"
#include "observation/keyvaluechangeaccessors.h"
#include "observation/observationlog.h"
#include "observation/observations.h"
#include "platform/assertion.h"
#include "platform/guardedcall.h"
#include "platform/log.h"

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
    : PZKeyValueObservation(object, keyPath, options)
    , m_block(std::move(block))
{
    PZParameterAssertText(m_block, "block");
}

PZBlockObservation::~PZBlockObservation()
{
    reportIfNotCancelled();
}

QString PZBlockObservation::description() const
{
    return describe(QStringLiteral("PZBlockObservation"));
}

// Settings only with PZSettingOnlyObservingOption; otherwise other mutations pass with a
// warning in the system log.
bool PZBlockObservation::accepts(const QString &keyPath, QObject *object, const QVariantMap &change)
{
    const bool setting
        = PZKeyValueChangeKind(change) == quint64(platform::KeyValueChangeKind::Setting);
    if (options() & PZSettingOnlyObservingOption)
        return setting;
    if (!setting) {
        const QString warning
            = QStringLiteral("WARNING: Mutation of %1.%2")
                  .arg(QString::fromLatin1(object->metaObject()->className()), keyPath);
        PZLog(observationLog, warning);
    }
    return true;
}

void PZBlockObservation::deliver(const QVariantMap &change)
{
    // A copy: the block may cancel the observation, which drops m_block. Guarded: a block that
    // fails is reported, and the sender and the other observers carry on.
    const Block block = m_block;
    if (block)
        platform::isolatedCall("PZBlockObservation delivery", [&] { block(this, change); });
}
