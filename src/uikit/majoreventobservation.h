#pragma once

#include "observation/cancellable.h"

#include <QEvent>
#include <QMutex>

#include <functional>
#include <memory>

class QObject;

// Calls a block for every major event of the application, from creation until cancel(): a
// mouse button going down or up, a key going down or up (modifier keys included), a drag with
// a button other than the left and right ones, and the end of a gesture. Mouse moves, drags
// with the left or right button, scrolling, entering and leaving are not major. The events go
// on to their receivers unchanged. Used on the main thread.
class PZMajorEventObservation : public PZCancellable,
                                public std::enable_shared_from_this<PZMajorEventObservation>
{
public:
    using Block = std::function<void(PZMajorEventObservation *observation, QEvent *event)>;

    static std::shared_ptr<PZMajorEventObservation> observationWithBlock(Block block);

    // Fails when the block is empty.
    explicit PZMajorEventObservation(Block block);
    ~PZMajorEventObservation() override;

    void cancel() override;
    bool isCancelled() const override { return m_cancelled; }

    static bool isMajorEvent(const QEvent *event);
    // "<PZMajorEventObservation: 0x…>"
    QString description() const;

private:
    Block m_block;
    QObject *m_monitor = nullptr;
    bool m_cancelled = false;
    QMutex m_lock;
};
