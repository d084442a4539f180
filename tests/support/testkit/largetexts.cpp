/*
 * Builds texts whose length, number of runs or variety of fonts and styles makes layout work hard.
 * Each builder pairs a string with runs, a run being a length in characters and a map of
 * attributes, and keeps the run lengths adding up to the length of the string. The builders share
 * no state, so equal arguments give equal texts.
 */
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
    // Whole records are added until the length is reached, then the surplus is cut: for 100, two
    // records of 52 characters make 104, cut to 100.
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
    // Red changes with each set and green with every 256th, while the size repeats after eight
    // sets; the kerning, a fraction below 1, differs in every set. Set 300 has red 44/255, green
    // 1/255 and size 13.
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
        // The remainder needs at least one attribute set as soon as there is a run.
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
    // The last run takes the lines left over, and the sizes start again when they run out. Five
    // lines, two to a run, at sizes 10 and 20 give runs of 4, 4 and 2 characters at 10, 20 and 10.
    // With any lines to lay out, the list of sizes must not be empty and linesPerRun must be
    // positive.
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
    // The stops stand 12 apart, starting at 12 rather than 0: three stops lie at 12, 24 and 36.
    for (int stop = 0; stop < stops; ++stop)
        style.tabStops.append({ double(12 * (stop + 1)), 0 });
    // Two tabs make a line of three characters, or of five with letters, counting the line feed.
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
        // Five runs from 10 to 20 get 10, 12.5, 15, 17.5 and 20. The lower bound of 1 keeps a
        // single run from dividing by zero, and it gets the smallest size.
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
        // The run's number in the name keeps one family's lookup from serving another run.
        text.runs.append({ 3, fontOf(QStringLiteral("Ocellan Absent Family %1").arg(run), 12) });
    }
    return text;
}

QString scriptWords(int scripts)
{
    // A letter of each script: Greek, Cyrillic, Armenian, Hebrew, Arabic, Syriac, Thaana, the
    // Indic scripts, Sinhala, Thai, Lao, Tibetan, Myanmar, Georgian, Hangul, Ethiopic, Cherokee,
    // Canadian syllabics, Ogham, Runic, Khmer, Mongolian, Hiragana, Katakana, Bopomofo, Han, Yi,
    // Tifinagh, Javanese and Balinese.
    static const char16_t letters[scriptWordsScripts] = { 0x03b1, 0x0431, 0x0561, 0x05d0, 0x0628,
        0x0710, 0x0780, 0x0915, 0x0995, 0x0a15, 0x0a95, 0x0b15, 0x0b95, 0x0c15, 0x0c95, 0x0d15,
        0x0d9a, 0x0e01, 0x0e81, 0x0f40, 0x1000, 0x10d0, 0xac00, 0x1200, 0x13a0, 0x1401, 0x1681,
        0x16a0, 0x1780, 0x1820, 0x3042, 0x30a2, 0x3105, 0x4e2d, 0xa000, 0x2d30, 0xa984, 0x1b05 };
    QString words;
    // The clamp keeps the index inside the table; a negative count gives an empty string. Each
    // script adds four characters, three letters and a space.
    for (int script = 0; script < std::clamp(scripts, 0, scriptWordsScripts); ++script)
        words += QString(3, QChar(letters[script])) + u' ';
    return words;
}

platform::AttributedString sizesOverScripts(int runs, int scripts, qsizetype lengthPerRun)
{
    // Without other scripts, Latin.
    const QString words = scripts > 0 ? scriptWords(scripts) : QStringLiteral("abc ");
    QString run;
    while (run.size() < lengthPerRun)
        run += words;
    // One character is left for the line feed. For a length of 10 without scripts, "abc " three
    // times is cut to nine characters, and the line feed makes ten.
    run.truncate(lengthPerRun - 1);
    run += u'\n';
    platform::AttributedString text;
    for (int index = 0; index < runs; ++index) {
        text.string += run;
        text.runs.append({ run.size(), fontOf(QString(), 8 + index * 0.5) });
    }
    return text;
}

} // namespace testkit
