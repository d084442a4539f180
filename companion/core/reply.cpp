/*
 * Holds either a finished map or a builder, which message() runs anew on each call.
 */
#include "companion/core/reply.h"

namespace companion {

Reply::Reply(QVariantMap message)
    : m_message(std::move(message))
{ }

Reply::Reply(Builder builder)
    : m_builder(std::move(builder))
{ }

QVariantMap Reply::message() const
{
    return m_builder ? m_builder() : m_message;
}

} // namespace companion
