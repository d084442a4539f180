/*
 * Looks up the object of each incoming event in a list of watched parts and passes the event to
 * the receiver, whose answer is returned, as long as part and control still have their recorded
 * classes.
 */
#include "inspector/controleventfilter.h"

PZControlEventFilter::PZControlEventFilter(QObject *receiver)
    : QObject(receiver)
    , m_receiver(receiver)
{ }

void PZControlEventFilter::filterEventsOf(QObject *part, QObject *control)
{
    if (!part || !control)
        return;
    m_watched.append({ part, part->metaObject(), control, control->metaObject() });
    part->installEventFilter(this);
}

// Being destroyed, an object answers the class of the destructor that runs at the time.
bool PZControlEventFilter::Watched::isWhole() const
{
    return object && object->metaObject() == objectClass && control
        && control->metaObject() == controlClass;
}

bool PZControlEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    for (qsizetype i = 0; i < m_watched.size(); ++i) {
        if (m_watched[i].object.data() != watched)
            continue;
        if (m_watched[i].isWhole())
            return m_receiver->eventFilter(watched, event);
        watched->removeEventFilter(this);
        m_watched.removeAt(i);
        // Returning at once matters, as the removal has shifted the indexes the loop runs on.
        return false;
    }
    // Reached when no live entry matches; entries whose part is gone are dropped here.
    m_watched.removeIf([](const Watched &entry) { return !entry.object; });
    return false;
}
