/*
 * Writes and reads lists of values on a local socket through QDataStream, converting values on the
 * writing side only.
 */
#include "controlframes.h"

#include <QDataStream>
#include <QDateTime>
#include <QLocalSocket>

namespace controlframes {

namespace {

QVariant portable(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toUTC();
    // QFlags is a class template, so its types lack the IsEnumeration flag and are told by name.
    const bool flags
        = value.metaType().name() && QByteArrayView(value.metaType().name()).startsWith("QFlags");
    if ((value.metaType().flags() & QMetaType::IsEnumeration) || flags)
        return value.toInt();
    return value;
}

} // namespace

void write(QLocalSocket *socket, const QVariantList &frame)
{
    QVariantList values;
    for (const QVariant &value : frame)
        values.append(portable(value));
    QDataStream out(socket);
    out << values;
    socket->flush();
}

std::optional<QVariantList> read(QLocalSocket *socket)
{
    QDataStream in(socket);
    // If only part of a frame has arrived, the commit fails and rolls the socket back, so a later
    // call rereads it from its start.
    in.startTransaction();
    QVariantList frame;
    in >> frame;
    if (!in.commitTransaction())
        return std::nullopt;
    return frame;
}

} // namespace controlframes
