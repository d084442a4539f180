#pragma once

#include "platform/error.h"

#include <QByteArray>
#include <QVariant>

// Writes messages for the wire: a message archived as a keyed archive, in one frame.
namespace wire {

// The frame carrying the message, or an empty array with the error when the message holds
// something that cannot be archived. Safe on any thread.
QByteArray encodeMessage(const QVariant &message, platform::Error *error = nullptr);

} // namespace wire
