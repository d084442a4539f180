/*
 * Builds an error from its parts; with an empty domain it still counts as "no error", whatever the
 * code.
 */
#include "platform/error.h"

namespace platform {

Error::Error(QString domain, qint64 code, QString localizedDescription, QVariantMap userInfo)
    : m_domain(std::move(domain))
    , m_code(code)
    , m_localizedDescription(std::move(localizedDescription))
    , m_userInfo(std::move(userInfo))
{ }

} // namespace platform
