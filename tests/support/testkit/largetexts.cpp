#include "largetexts.h"

#include <QList>
#include <QVariantMap>

namespace testkit {

platform::AttributedString oneLineText(qsizetype length)
{
    const QString record = QStringLiteral("eyJpZCI6MTIzNDUsIm5hbWUiOiJpdGVtIiwidGFncyI6WyJhIl19");
    QString line;
    line.reserve(length);
    while (line.size() < length)
        line += record;
    line.truncate(length);
    const QVariantMap font { { QStringLiteral("NSFont"),
        QVariant::fromValue(platform::Font { QStringLiteral("Menlo"), 11 }) } };
    return { line, { { length, font } } };
}

platform::AttributedString textOfRuns(qsizetype runs, int attributeSets)
{
    QList<QVariantMap> sets;
    for (int n = 0; n < attributeSets; ++n)
        sets.append({ { QStringLiteral("NSColor"),
                          QVariant::fromValue(platform::Color::rgb(
                              double(n % 256) / 255, double(n / 256 % 256) / 255, 0.5)) },
            { QStringLiteral("NSFont"),
                QVariant::fromValue(
                    platform::Font { QStringLiteral("Helvetica"), double(9 + n % 8) }) },
            { QStringLiteral("NSKern"), double(n) / attributeSets } });
    platform::AttributedString text;
    const QString words = QStringLiteral("lorem ipsum dolor sit amet ");
    text.string.reserve(runs);
    for (qsizetype n = 0; n < runs; ++n) {
        text.string += words.at(n % words.size());
        text.runs.append({ 1, sets.at(n % attributeSets) });
    }
    return text;
}

} // namespace testkit
