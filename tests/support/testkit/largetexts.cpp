#include "largetexts.h"

#include <QList>
#include <QVariantMap>

#include <algorithm>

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

namespace {

QVariantMap styleOf(const platform::ParagraphStyle &style)
{
    return { { QStringLiteral("NSParagraphStyle"), QVariant::fromValue(style) } };
}

QVariantMap fontOf(const QString &name, double size)
{
    return { { QStringLiteral("NSFont"), QVariant::fromValue(platform::Font { name, size }) } };
}

} // namespace

platform::AttributedString paragraphsWith(int paragraphs, const QString &styleKey, double number)
{
    platform::ParagraphStyle style;
    style.properties.insert(styleKey, number);
    const QString text = QStringLiteral("x\n").repeated(paragraphs);
    return { text, { { text.size(), styleOf(style) } } };
}

platform::AttributedString linesAtSizes(int lines, const QList<double> &pointSizes, int linesPerRun)
{
    platform::AttributedString text;
    for (int line = 0; line < lines; line += linesPerRun) {
        const int count = std::min(linesPerRun, lines - line);
        text.string += QStringLiteral("x\n").repeated(count);
        text.runs.append({ 2 * count,
            fontOf(QString(), pointSizes.at(line / linesPerRun % pointSizes.size())) });
    }
    return text;
}

platform::AttributedString linesOfTabs(int lines, int tabs, int stops, bool letters)
{
    platform::ParagraphStyle style;
    for (int stop = 0; stop < stops; ++stop)
        style.tabStops.append({ double(12 * (stop + 1)), 0 });
    const QString line
        = (letters ? QStringLiteral("a\t").repeated(tabs) : QString(tabs, u'\t')) + u'\n';
    const QString text = line.repeated(lines);
    return { text, { { text.size(), styleOf(style) } } };
}

platform::AttributedString paragraphOfSizes(int runs, double smallest, double largest)
{
    platform::AttributedString text;
    for (int run = 0; run < runs; ++run) {
        text.string += QStringLiteral("abc ");
        const double size = smallest + run * (largest - smallest) / std::max(runs - 1, 1);
        text.runs.append({ 4, fontOf(QString(), size) });
    }
    return text;
}

platform::AttributedString runsOfMissingFamilies(int runs)
{
    platform::AttributedString text;
    for (int run = 0; run < runs; ++run) {
        text.string += QStringLiteral("ab\n");
        text.runs.append({ 3, fontOf(QStringLiteral("Ocellan Absent Family %1").arg(run), 12) });
    }
    return text;
}

} // namespace testkit
