#pragma once

#include "observation/keyvalueobservation.h"

#include <functional>
#include <memory>

// One key-value observation of a key path of an object, delivered to a block after the kit's
// filters: PZChangedObservingOption (only when old and new differ), PZSettingOnlyObservingOption
// (settings only) and PZDelayedObservingOption (changes merged and delivered once, later,
// through a delayed invocation: the kind, new value and indexes of the latest, the old value of
// the first). Held as a shared_ptr, as a rule by an owner's context store (observations.h);
// it holds neither the observed object nor the owner. Cancel it before dropping it.
//
//     auto observation = PZBlockObservation::observationWithObject(
//         model, QStringLiteral("title"), PZChangedObservingOption,
//         [](PZBlockObservation *, const QVariantMap &change) { ... });
//     ...
//     observation->cancel();
class PZBlockObservation : public PZKeyValueObservation
{
public:
    using Block = std::function<void(PZBlockObservation *observation, const QVariantMap &change)>;

    // Registered on return; with the Initial option the block has already been called once.
    static std::shared_ptr<PZBlockObservation> observationWithObject(
        QObject *object, const QString &keyPath, quint64 options, Block block);

    PZBlockObservation(QObject *object, const QString &keyPath, quint64 options, Block block);
    // Reports "Observation is not cancelled: %@" when dropped uncancelled.
    ~PZBlockObservation() override;

    // "<PZBlockObservation: 0x…>{object=…, keyPath=…}"
    QString description() const override;

private:
    bool accepts(const QString &keyPath, QObject *object, const QVariantMap &change) override;
    void deliver(const QVariantMap &change) override;
    void dropReceiver() override { m_block = nullptr; }

    Block m_block;
};

using PZBlockObservationPtr = std::shared_ptr<PZBlockObservation>;
