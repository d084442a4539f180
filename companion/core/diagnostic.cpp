#include "companion/core/diagnostic.h"

#include <cstdio>

namespace companion {

void logDiagnostic(const char *file, int line, const QString &text)
{
    const char *name = file;
    for (const char *p = file; *p; ++p) {
        if (*p == '/')
            name = p + 1;
    }
    const QByteArray message
        = QStringLiteral("<%1:%2> %3\n").arg(QString::fromUtf8(name)).arg(line).arg(text).toUtf8();
    std::fwrite(message.constData(), 1, size_t(message.size()), stderr);
    std::fflush(stderr);
}

} // namespace companion
