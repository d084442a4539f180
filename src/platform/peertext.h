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

} // namespace platform
