/*
 * Holds a message as a finished dictionary or as steps run on demand. A reply with an archiver can
 * also hand out an earlier reply's bytes, or keep its own for a later one.
 */
#include "companion/core/link/reply.h"

namespace companion {

Reply::Reply(QVariantMap message)
    : m_message(std::move(message))
{ }

Reply::Reply(Builder builder)
    : m_builder(std::move(builder))
{ }

Reply::Reply(Builder builder, Archiver archiver, QString result,
    std::shared_ptr<ArchivedReply> archive, std::shared_ptr<const ArchivedReply> earlier,
    std::function<bool()> unchanged)
    : m_builder(std::move(builder))
    , m_archiver(std::move(archiver))
    , m_result(std::move(result))
    , m_archive(std::move(archive))
    , m_earlier(std::move(earlier))
    , m_unchanged(std::move(unchanged))
{ }

std::shared_ptr<const platform::ArchiveBytes> Reply::archived(platform::Error *error) const
{
    return m_archiver ? m_archiver(error) : nullptr;
}

QVariantMap Reply::message() const
{
    // The result isn't kept: each call runs the builder again.
    return m_builder ? m_builder() : m_message;
}

std::shared_ptr<const platform::ArchiveBytes> Reply::repeatedArchive() const
{
    // The check comes last, so it runs only when there are bytes to repeat.
    if (!m_earlier || !m_earlier->bytes || !m_unchanged || !m_unchanged())
        return {};
    return m_earlier->bytes;
}

void Reply::keepArchive(std::shared_ptr<const platform::ArchiveBytes> bytes) const
{
    // The holder is shared, so bytes put here reach a later reply given it as its earlier one.
    if (m_archive)
        m_archive->bytes = std::move(bytes);
}

} // namespace companion
