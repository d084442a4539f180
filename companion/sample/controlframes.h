#pragma once

#include <QVariantList>

#include <optional>

class QLocalSocket;

// The frames a test and the sample it controls exchange over a local socket: each a list of
// values in Qt's data stream. Values cross in forms both processes read alike: enumerations and
// flags as numbers, dates and times in UTC.
namespace controlframes {

void write(QLocalSocket *socket, const QVariantList &frame);
// The next whole frame the socket has received, if any.
std::optional<QVariantList> read(QLocalSocket *socket);

} // namespace controlframes
