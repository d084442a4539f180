/*
 * Carries a description failure and formats its text once, at construction, so that what() only
 * hands out stored bytes.
 */
#include "inspector/descriptionerror.h"

// m_utf8 must stay declared last, because text() reads the other three members.
PZDescriptionError::PZDescriptionError(QString message, QString file, qint64 line)
    : m_message(std::move(message))
    , m_file(std::move(file))
    , m_line(line)
    , m_utf8(text().toUtf8())
{ }

QString PZDescriptionError::text() const
{
    if (m_line > 0)
        return QStringLiteral("%1:%2: %3").arg(m_file).arg(m_line).arg(m_message);
    return QStringLiteral("%1: %2").arg(m_file, m_message);
}
