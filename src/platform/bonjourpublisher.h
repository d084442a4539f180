#pragma once

#include "platform/error.h"

#include <QObject>

#include <functional>

class QDBusMessage;

// Announces one service with Bonjour through avahi-daemon, without blocking: publish() returns
// at once and the outcome arrives as published() or failed(). A name taken by another service
// is replaced by "name #2", "name #3" … until one is free. Withdrawn by withdraw() or when the
// publisher is destroyed. Owned by whoever announces (the listener).
namespace platform {

class BonjourPublisher : public QObject
{
    Q_OBJECT

public:
    explicit BonjourPublisher(QObject *parent = nullptr);
    ~BonjourPublisher() override;

    // Announces the service (type such as "_ocellan._tcp", domain such as "local") on the
    // port; an empty name stands for this computer's host name. Replaces any earlier
    // announcement of this publisher.
    void publish(const QString &name, const QString &type, const QString &domain, quint16 port);
    void withdraw();

    bool isPublished() const { return m_published; }
    // The name the service is announced under, once the daemon has accepted it.
    QString name() const { return m_published ? m_name : QString(); }
    // Why the last publish() failed; no error while it has not.
    const Error &error() const { return m_error; }

Q_SIGNALS:
    void published(const QString &name);
    // Reported once per publish(), with the one reason the announcement could not be made.
    void failed(const platform::Error &error);

private Q_SLOTS:
    void entryGroupStateChanged(int state, const QString &error);

private:
    using Step = std::function<void(const QDBusMessage &reply)>;

    void callDaemon(const QString &path, const QString &interface, const QString &method,
        const QVariantList &arguments, const QString &doing, Step next);
    void createEntryGroup();
    void addService();
    void fail(const Error &error);
    void freeEntryGroup();

    quint64 m_generation = 0;
    QString m_name;
    QString m_type;
    QString m_domain;
    quint16 m_port = 0;
    QString m_groupPath;
    int m_renames = 0;
    bool m_published = false;
    Error m_error;
};

} // namespace platform
