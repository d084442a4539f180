#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>

// A run-time failure: a domain, a code and a text for the user. A default-constructed
// Error is "no error".
namespace platform {

class Error
{
public:
    Error() = default;
    Error(QString domain, qint64 code, QString localizedDescription, QVariantMap userInfo = {});

    bool isError() const { return !m_domain.isEmpty(); }
    explicit operator bool() const { return isError(); }

    const QString &domain() const { return m_domain; }
    qint64 code() const { return m_code; }
    const QString &localizedDescription() const { return m_localizedDescription; }
    const QVariantMap &userInfo() const { return m_userInfo; }

    bool operator==(const Error &) const = default;

private:
    QString m_domain;
    qint64 m_code = 0;
    QString m_localizedDescription;
    QVariantMap m_userInfo;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::Error)
