/*
 * Formats a token, substituting its text last so a "%1d" stays intact.
 */
#include "uikit/token.h"

QString PZToken::description() const
{
    return QStringLiteral("<PZToken: 0x%1>{value=%2}").arg(quintptr(this), 0, 16).arg(m_value);
}
