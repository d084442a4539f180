#pragma once

#include "platform/error.h"
#include "platform/keyedarchiver.h"

#include <QByteArray>
#include <QVariantMap>

#include <functional>
#include <memory>

// One message for Ocellan. Most are finished dictionaries; a large one (the component tree)
// is plain values read from the live objects on the GUI thread together with the step that
// turns them into the dictionary, so that this step runs wherever the message is archived,
// off the host's GUI thread. The step must touch no QObject. Copies share the step.
//
// Its archive is kept as its objects and written out a piece at a time as the socket takes it.
// A large reply may also say that it is the same as an earlier one (a tree where nothing
// changed): the check runs where the reply is archived, and when it holds, the earlier reply's
// archive is sent again instead of building and archiving the dictionary.
namespace companion {

// The archive of a reply, kept by whoever archives it for a later reply that is the same;
// filled and read on the archiving thread only.
struct ArchivedReply
{
    std::shared_ptr<const platform::ArchiveBytes> bytes;
};

class Reply
{
public:
    using Builder = std::function<QVariantMap()>;
    // Writes the archive of what the builder gives straight from the values read, without the
    // dictionary; null with the error set when it cannot.
    using Archiver
        = std::function<std::shared_ptr<const platform::ArchiveBytes>(platform::Error *error)>;

    Reply(QVariantMap message);
    explicit Reply(Builder builder);
    // A reply archived by `archiver`, whose archive is kept in `archive`, and which is the same
    // as the reply whose archive `earlier` keeps when `unchanged` says so; `result` names it
    // where the wire is traced and in diagnostics.
    Reply(Builder builder, Archiver archiver, QString result,
        std::shared_ptr<ArchivedReply> archive, std::shared_ptr<const ArchivedReply> earlier,
        std::function<bool()> unchanged);

    bool hasArchiver() const { return bool(m_archiver); }
    // The archive from the archiver; null when there is none.
    std::shared_ptr<const platform::ArchiveBytes> archived(platform::Error *error) const;
    // The result's name of a reply that has an archiver.
    const QString &resultName() const { return m_result; }

    // The dictionary, built now when it was left to the writer.
    QVariantMap message() const;
    operator QVariantMap() const { return message(); }

    // The earlier reply's archive when this one is the same and it is known; else null.
    std::shared_ptr<const platform::ArchiveBytes> repeatedArchive() const;
    // Keeps the archive this reply was archived to, when it asked for that.
    void keepArchive(std::shared_ptr<const platform::ArchiveBytes> bytes) const;

private:
    QVariantMap m_message;
    Builder m_builder;
    Archiver m_archiver;
    QString m_result;
    std::shared_ptr<ArchivedReply> m_archive;
    std::shared_ptr<const ArchivedReply> m_earlier;
    std::function<bool()> m_unchanged;
};

} // namespace companion
