/*
 * Drives avahi-daemon through a chain of asynchronous D-Bus calls: settle the name, create an
 * entry group, add the service, commit, then wait for the group's StateChanged signal. Each reply
 * starts the next step, and m_generation ties it to its publish(): withdraw() raises the number,
 * so a late reply no longer matches and is dropped. A name collision, in the AddService reply or
 * in a later state change, leads back to addService() under another name, and both ways share the
 * count m_renames. Errors end in fail(), which withdraws before it reports.
 */
#include "platform/bonjourpublisher.h"

#include "platform/avahi.h"
#include "platform/dispatch.h"
#include "platform/guardedcall.h"

namespace platform {

// Renames tried before giving up on a crowded name.
static constexpr int maxRenames = 100;

BonjourPublisher::BonjourPublisher(QObject *parent)
    : QObject(parent)
{ }

BonjourPublisher::~BonjourPublisher()
{
    withdraw();
}

void BonjourPublisher::publish(
    const QString &name, const QString &type, const QString &domain, quint16 port)
{
    // Comes first because it raises m_generation: the calls below then capture the new number, and
    // replies still due to the earlier announcement no longer match.
    withdraw();
    m_name = name;
    m_type = type;
    m_domain = domain;
    m_port = port;
    m_renames = 0;
    m_error = Error();

    if (!avahi::bus().isConnected()) {
        // Reported from the event loop, like every other outcome.
        const quint64 generation = m_generation;
        dispatchToMain(this, [this, generation] {
            if (generation == m_generation)
                fail(avahi::busUnreachable());
        });
        return;
    }
    if (!m_name.isEmpty()) {
        createEntryGroup();
        return;
    }
    callDaemon(QStringLiteral("/"), avahi::serverInterface, QStringLiteral("GetHostName"), {},
        QStringLiteral("reading the host name"), [this](const QDBusMessage &reply) {
            m_name = reply.arguments().value(0).toString();
            createEntryGroup();
        });
}

void BonjourPublisher::withdraw()
{
    ++m_generation;
    m_published = false;
    freeEntryGroup();
}

// Every step checks that no withdraw() or new publish() came in between.
void BonjourPublisher::callDaemon(const QString &path, const QString &interface,
    const QString &method, const QVariantList &arguments, const QString &doing, Step next)
{
    // Taken when the call is made, not when the reply comes. `next` runs only for a successful
    // reply with the number unchanged, so it needs no check of its own.
    const quint64 generation = m_generation;
    avahi::call(this, path, interface, method, arguments,
        [this, generation, doing, next = std::move(next)](const QDBusMessage &reply) {
            if (generation != m_generation)
                return;
            if (reply.type() == QDBusMessage::ErrorMessage) {
                fail(avahi::errorFrom(reply, doing));
                return;
            }
            next(reply);
        });
}

void BonjourPublisher::createEntryGroup()
{
    const quint64 generation = m_generation;
    // A group made after the service was withdrawn is freed at once.
    avahi::createObject(
        this, avahi::serverInterface, QStringLiteral("EntryGroupNew"), {},
        avahi::entryGroupInterface, [this, generation] { return generation == m_generation; },
        [this](const QDBusMessage &reply) {
            fail(avahi::errorFrom(reply, QStringLiteral("creating an entry group")));
        },
        [this](const QString &path) {
            m_groupPath = path;
            // Subscribed before the service is added, so that no state change after the commit is
            // missed.
            avahi::bus().connect(avahi::serviceName, m_groupPath, avahi::entryGroupInterface,
                QStringLiteral("StateChanged"), this, SLOT(entryGroupStateChanged(int, QString)));
            addService();
        });
}

void BonjourPublisher::addService()
{
    // fromValue() keeps the port a 16-bit unsigned value on D-Bus; a plain QVariant would turn it
    // into an int, which AddService does not take.
    const QVariantList arguments { avahi::anyInterface, avahi::anyProtocol, 0u, m_name, m_type,
        m_domain, QString(), QVariant::fromValue(m_port),
        QVariant::fromValue(QList<QByteArray>()) };
    const quint64 generation = m_generation;
    avahi::call(this, m_groupPath, avahi::entryGroupInterface, QStringLiteral("AddService"),
        arguments, [this, generation](const QDBusMessage &reply) {
            if (generation != m_generation)
                return;
            // Tested before the general error, as a collision is an error reply too. Starting from
            // 0, m_renames lets 100 renames through; the next collision falls to the branch below
            // and fails.
            if (reply.errorName() == avahi::collisionError && m_renames < maxRenames) {
                ++m_renames;
                m_name = avahi::alternativeServiceName(m_name);
                addService();
                return;
            }
            if (reply.type() == QDBusMessage::ErrorMessage) {
                fail(avahi::errorFrom(reply, QStringLiteral("adding the service")));
                return;
            }
            // A successful commit reports nothing here: the outcome comes as a state change of the
            // group.
            callDaemon(m_groupPath, avahi::entryGroupInterface, QStringLiteral("Commit"), {},
                QStringLiteral("committing the service"), [](const QDBusMessage &) {});
        });
}

void BonjourPublisher::entryGroupStateChanged(int state, const QString &error)
{
    // A D-Bus signal Qt delivers to this slot by name: the entry from the event loop.
    isolatedCall("BonjourPublisher StateChanged", [&] {
        switch (state) {
        case avahi::Established:
            // Can be reached again for one publish(): after a later collision the group is
            // established, and published() emitted, under the new name.
            m_published = true;
            Q_EMIT published(m_name);
            return;
        case avahi::Collision:
            // Another machine announces the same name: start over under the next one.
            if (m_renames++ >= maxRenames)
                break;
            m_published = false;
            m_name = avahi::alternativeServiceName(m_name);
            // Empties the group but keeps it, so its path and subscription stay valid while
            // addService() fills it again.
            callDaemon(m_groupPath, avahi::entryGroupInterface, QStringLiteral("Reset"), {},
                QStringLiteral("resetting the service"),
                [this](const QDBusMessage &) { addService(); });
            return;
        case avahi::Failure:
            break;
        default:
            return;
        }
        fail(Error(avahi::errorDomain, avahi::Refused,
            QStringLiteral("avahi-daemon could not announce \"%1\": %2").arg(m_name, error)));
    });
}

void BonjourPublisher::fail(const Error &error)
{
    const QString name = m_name;
    withdraw();
    m_name = name;
    m_error = error;
    // Comes last, with the group freed and m_error set, so a slot may call publish() again from
    // here.
    Q_EMIT failed(error);
}

void BonjourPublisher::freeEntryGroup()
{
    if (m_groupPath.isEmpty())
        return;
    avahi::bus().disconnect(avahi::serviceName, m_groupPath, avahi::entryGroupInterface,
        QStringLiteral("StateChanged"), this, SLOT(entryGroupStateChanged(int, QString)));
    avahi::send(m_groupPath, avahi::entryGroupInterface, QStringLiteral("Free"));
    m_groupPath.clear();
}

} // namespace platform
