#pragma once

#include "platform/value.h"

#include <QString>
#include <QStringView>

// Text a peer sent, made safe for where Ocellan writes it.
namespace platform {

// Text from a peer as a log line may hold it: unquoted, cut at the limit like describe(), with
// line breaks, control and bidirectional formatting characters written as escapes.
QString escapedText(QStringView text, qsizetype limit = DescriptionLimit);
// Text from a peer as one line of a view shows it: line breaks and tabs become spaces, other
// control characters and the bidirectional embeddings, overrides and isolates are dropped, so
// that it neither spills into the next line nor turns the text around it.
QString singleLineText(const QString &text);
// The most characters of a peer's text that a view shows on one line (a title) and in a text
// field: past them, laying the text out would hold the main thread for seconds.
inline constexpr qsizetype ShownLineLimit = 1024;
inline constexpr qsizetype ShownFieldLimit = 4096;
// The text cut at the limit, with an ellipsis where it was cut; a surrogate pair is never split.
QString boundedText(const QString &text, qsizetype limit);
// Both: the text cut at the limit, then made one line.
QString shownLine(const QString &text, qsizetype limit);

} // namespace platform
