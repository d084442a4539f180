#include "platform/connectentry.h"

namespace platform {

namespace {

// Stands between a signal known only by its meta-method and a function object: Qt connects
// such a signal to a slot only. Owned by the context, so it ends with it; it ends with the
// sender as well, whose signal is then gone.
class EntryRelay : public QObject
{
    Q_OBJECT

public:
    EntryRelay(const char *where, std::function<void()> slot, QObject *context)
        : QObject(context)
        , m_where(where)
        , m_slot(std::move(slot))
    { }

public Q_SLOTS:
    void relay() { isolatedCall(m_where, m_slot); }

private:
    const char *m_where;
    std::function<void()> m_slot;
};

} // namespace

QMetaObject::Connection connectEntry(const char *where, const QObject *sender,
    const QMetaMethod &signal, QObject *context, std::function<void()> slot,
    Qt::ConnectionType type)
{
    auto *relay = new EntryRelay(where, std::move(slot), context);
    const QMetaObject::Connection connection = QObject::connect(sender, signal, relay,
        relay->metaObject()->method(relay->metaObject()->indexOfSlot("relay()")), type);
    if (!connection) {
        delete relay;
        return connection;
    }
    QObject::connect(sender, &QObject::destroyed, relay, &QObject::deleteLater);
    return connection;
}

} // namespace platform

#include "connectentry.moc"
