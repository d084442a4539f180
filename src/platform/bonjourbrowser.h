#pragma once

#include "platform/error.h"

#include <QHostAddress>
#include <QObject>

#include <functional>

class QDBusMessage;

// Finds the Bonjour services of one type through avahi-daemon and resolves each to its host,
// address and port, without blocking. A service seen on several interfaces or protocols is
// reported once for each. Owned by whoever looks for services (the companion library).
namespace platform {

struct BonjourService
{
    QString name;
    QString type;
    QString domain;
    QString hostName;
    QHostAddress address;
    quint16 port = 0;
    int interfaceIndex = -1;
    int protocol = -1; // avahi's numbering: 0 IPv4, 1 IPv6
    // Whether the address is one of this machine's own.
    bool isLocal = false;
};

class BonjourBrowser : public QObject
{
    Q_OBJECT

public:
    explicit BonjourBrowser(QObject *parent = nullptr);
    ~BonjourBrowser() override;

    // Starts looking for services of the type ("_ocellan._tcp") in the domain, replacing any
    // earlier search of this browser.
    void browse(const QString &type, const QString &domain = QStringLiteral("local"));
    void stop();

    // Why the last browse() failed; no error while it has not.
    const Error &error() const { return m_error; }

Q_SIGNALS:
    void serviceResolved(const platform::BonjourService &service);
    // A service that went away; name, type, domain, interface and protocol are filled.
    void serviceRemoved(const platform::BonjourService &service);
    void failed(const platform::Error &error);

private Q_SLOTS:
    void itemNew(int interfaceIndex, int protocol, const QString &name, const QString &type,
        const QString &domain, uint flags);
    void itemRemove(int interfaceIndex, int protocol, const QString &name, const QString &type,
        const QString &domain, uint flags);
    void browserFailure(const QString &error);

private:
    void subscribe(bool on);
    void resolved(const QDBusMessage &reply);
    void fail(const Error &error);

    quint64 m_generation = 0;
    QString m_browserPath;
    Error m_error;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::BonjourService)
