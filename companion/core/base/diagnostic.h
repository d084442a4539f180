#pragma once

#include "platform/log.h"

#include <QString>
#include <QVariant>

// The companion's diagnostics go through the system's log, under its own category; it runs
// inside someone else's application, so they never throw and never stop the host.
namespace companion {

// A short form of a value a peer sent, for diagnostics: containers by their size, other
// values cut to a few dozen characters. Its cost never grows with what the peer sent.
QString describePeerValue(const QVariant &value);

// The text cut to at most that many UTF-16 code units, on a character boundary: never half of
// a surrogate pair, nor a letter without its accents. Its cost never grows with the text.
QString shortPeerText(const QString &text, qsizetype maxCharacters);

} // namespace companion
