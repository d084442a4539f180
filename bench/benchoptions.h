#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>

namespace bench {

// The count given after "--rounds" among the arguments, at least 1; `fallback` when none is.
inline int roundsOption(const QStringList &arguments, int fallback)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--rounds"));
    return at >= 0 && at + 1 < arguments.size() ? std::max(1, arguments.at(at + 1).toInt())
                                                : fallback;
}

} // namespace bench
