/*
 * Tests functions on attributed strings, which pair a text with a list of runs, each a length and
 * its attributes, and functions that measure and break long clusters of combining marks. The
 * editing tests change a small text of three runs and then compare the attributes character by
 * character. Positions and lengths count UTF-16 units throughout, and ranges outside the text are
 * clipped instead of failing. The cluster tests check both the count of joined characters and that
 * breaking a cluster leaves the text's length and the remaining characters' positions alone.
 */
#include "platform/attributedstrings.h"
#include "platform/value.h"

#include <QTest>

using namespace platform;
using namespace platform::attributedstrings;

namespace {

// One key is enough to tell which run a character's attributes came from.
QVariantMap tagged(const QString &tag)
{
    return { { QStringLiteral("tag"), tag } };
}

// "aaBBBc": runs a (2), B (3), c (1).
AttributedString threeRuns()
{
    return { QStringLiteral("aaBBBc"),
        { { 2, tagged(QStringLiteral("a")) }, { 3, tagged(QStringLiteral("B")) },
            { 1, tagged(QStringLiteral("c")) } } };
}

// Spreads the runs into one tag per UTF-16 unit, so a comparison does not depend on how the runs
// happen to be split.
QStringList tagsPerCharacter(const AttributedString &string)
{
    QStringList tags;
    for (qsizetype i = 0; i < string.string.size(); ++i)
        tags.append(attributesAt(string, i).value(QStringLiteral("tag")).toString());
    return tags;
}

class TestAttributedStrings : public QObject
{
    Q_OBJECT

private slots:
    void normalizedCoversTheTextExactly()
    {
        // The runs cover 1 + 0 + 1 of the four characters. The empty run goes, the two x runs then
        // touch and merge into one of length 2, and the last two characters get a run without
        // attributes.
        const AttributedString ragged { QStringLiteral("abcd"),
            { { 1, tagged(QStringLiteral("x")) }, { 0, tagged(QStringLiteral("y")) },
                { 1, tagged(QStringLiteral("x")) } } };
        const AttributedString result = normalized(ragged);
        QCOMPARE(result.runs.size(), 2);
        QCOMPARE(result.runs[0].length, 2);
        QCOMPARE(result.runs[1].length, 2);
        QVERIFY(result.runs[1].attributes.isEmpty());

        // A run of 5 over a text of 2 is cut to 2.
        const AttributedString overlong { QStringLiteral("ab"), { { 5, tagged("x") } } };
        QCOMPARE(normalized(overlong).runs.size(), 1);
        QCOMPARE(normalized(overlong).runs[0].length, 2);
    }

    void setAttributeTouchesOnlyTheRange()
    {
        AttributedString text = threeRuns();
        // Characters 1 to 3 take in the last a and the first two Bs, so two runs have to be split,
        // while the tags already there must stay.
        setAttribute(&text, QStringLiteral("extra"), 7, 1, 3);
        QCOMPARE(tagsPerCharacter(text), (QStringList { "a", "a", "B", "B", "B", "c" }));
        for (qsizetype i = 0; i < text.string.size(); ++i)
            QCOMPARE(attributesAt(text, i).contains(QStringLiteral("extra")), i >= 1 && i < 4);

        // An invalid value takes the attribute away, and the content is then that of the untouched
        // text again.
        setAttribute(&text, QStringLiteral("extra"), QVariant(), 0, 6);
        QVERIFY(sameContent(text, threeRuns()));
    }

    void rangesOutsideTheTextAreClipped()
    {
        AttributedString text = threeRuns();
        // Clipped to character 5, the last one. The next two calls cover no character at all, one
        // starting past the end and one having no length, so the value there stays 1.
        setAttribute(&text, QStringLiteral("extra"), 1, 5, 100);
        setAttribute(&text, QStringLiteral("extra"), 2, 100, 3);
        setAttribute(&text, QStringLiteral("extra"), 3, -4, 0);
        QCOMPARE(attributesAt(text, 5).value(QStringLiteral("extra")), QVariant(1));
        // Asking for attributes outside the text gives an empty map.
        QVERIFY(attributesAt(text, 6).isEmpty());
        QVERIFY(attributesAt(text, -1).isEmpty());

        AttributedString empty;
        // An empty text stays without runs: neither call may leave a run of length 0 behind.
        setAttribute(&empty, QStringLiteral("extra"), 1, 0, 1);
        replaceCharacters(&empty, 3, 2, QString(), {});
        QVERIFY(empty.string.isEmpty());
        QVERIFY(empty.runs.isEmpty());
    }

    void replaceCharactersKeepsTheNeighbours()
    {
        AttributedString text = threeRuns();
        // Replaces the middle B, which splits the B run in two around the new characters: aaB, xy,
        // Bc.
        replaceCharacters(&text, 3, 1, QStringLiteral("xy"), tagged(QStringLiteral("n")));
        QCOMPARE(text.string, QStringLiteral("aaBxyBc"));
        QCOMPARE(tagsPerCharacter(text), (QStringList { "a", "a", "B", "n", "n", "B", "c" }));

        // The text has grown from 6 to 7 characters, so this range is the whole of it.
        replaceCharacters(&text, 0, 7, QString(), {});
        QVERIFY(text.string.isEmpty());
        QVERIFY(text.runs.isEmpty());
    }

    void enumerateRunsReportsTheOverlaps()
    {
        QList<QList<qsizetype>> seen;
        // The range covers characters 1 to 3. Reported are the parts of the runs inside it, 1 of
        // the a run at 1 and 2 of the B run at 2, and not the full runs.
        enumerateRuns(
            threeRuns(), 1, 3, [&](qsizetype location, qsizetype length, const QVariantMap &) {
                seen.append({ location, length });
            });
        QCOMPARE(seen, (QList<QList<qsizetype>> { { 1, 1 }, { 2, 2 } }));
    }

    void withTextChangesOnlyWhatDiffers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tags");
        QTest::newRow("unchanged") << "aaBBBc" << QStringList { "a", "a", "B", "B", "B", "c" };
        // New text takes the attributes of the character before the change, here c.
        QTest::newRow("typed at the end")
            << "aaBBBcd" << QStringList { "a", "a", "B", "B", "B", "c", "c" };
        // Nothing stands before the change, so the new character takes the attributes of the first
        // one.
        QTest::newRow("typed at the start")
            << "xaaBBBc" << QStringList { "a", "a", "a", "B", "B", "B", "c" };
        QTest::newRow("replaced inside a run")
            << "aaBzBc" << QStringList { "a", "a", "B", "B", "B", "c" };
        // The shared start "aa" and the shared end "c" keep their tags. The z in place of BBB
        // follows the a before it.
        QTest::newRow("replaced across runs") << "aazc" << QStringList { "a", "a", "a", "c" };
        QTest::newRow("a repeated letter taken out")
            << "aBBBc" << QStringList { "a", "B", "B", "B", "c" };
        // No character is shared, so the rule for the start of the text applies.
        QTest::newRow("replaced whole") << "0" << QStringList { "a" };
        QTest::newRow("emptied") << "" << QStringList();
    }

    void withTextChangesOnlyWhatDiffers()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, tags);
        const AttributedString result = withText(threeRuns(), text);
        QCOMPARE(result.string, text);
        QCOMPARE(tagsPerCharacter(result), tags);
        QVERIFY(sameContent(result, normalized(result)));
        if (text.isEmpty())
            QVERIFY(result.runs.isEmpty());

        // A text without attributes gives its new text none.
        const AttributedString plain = withText(AttributedString(), text);
        QCOMPARE(plain.string, text);
        QVERIFY(attributesAt(plain, 0).isEmpty());

        // Runs as a peer may send them, of no or negative length or past the end, give runs
        // that cover a changed text exactly.
        if (text == threeRuns().string)
            return;
        // The first two runs have lengths of -4 and 0, and the third runs far past the end of the
        // six characters.
        const AttributedString ragged { QStringLiteral("aaBBBc"),
            { { -4, tagged(QStringLiteral("x")) }, { 0, tagged(QStringLiteral("y")) },
                { 40, tagged(QStringLiteral("a")) } } };
        const AttributedString mended = withText(ragged, text);
        QCOMPARE(mended.string, text);
        // The lengths must add up to the new text, with no run empty or negative.
        qsizetype covered = 0;
        for (const AttributedString::Run &run : mended.runs) {
            QVERIFY(run.length > 0);
            covered += run.length;
        }
        QCOMPARE(covered, text.size());
    }

    void paragraphRange_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("location");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("expectedLocation");
        QTest::addColumn<int>("expectedLength");
        // A paragraph includes its terminator: "ab" and the line break make 3.
        QTest::newRow("caret in first") << "ab\ncd" << 1 << 0 << 0 << 3;
        QTest::newRow("caret at second start") << "ab\ncd" << 3 << 0 << 3 << 2;
        QTest::newRow("caret at end") << "ab\ncd" << 5 << 0 << 3 << 2;
        // The range from 1 to 4 reaches into "cd", so both paragraphs are returned whole, 3 + 3
        // characters.
        QTest::newRow("across two") << "ab\ncd\nef" << 1 << 3 << 0 << 6;
        // The range ends right behind the line break and does not pull in the paragraph that
        // starts there.
        QTest::newRow("ends on terminator") << "ab\ncd" << 0 << 3 << 0 << 3;
        // Behind a final line break lies one more paragraph, which is empty.
        QTest::newRow("empty last line") << "ab\n" << 3 << 0 << 3 << 0;
        QTest::newRow("empty text") << "" << 0 << 0 << 0 << 0;
        QTest::newRow("crlf is one terminator") << "ab\r\ncd" << 1 << 0 << 0 << 4;
        // Position 3 lies between the carriage return and the line feed, and the pair still counts
        // as one terminator of the first paragraph.
        QTest::newRow("inside crlf") << "ab\r\ncd" << 3 << 0 << 0 << 4;
        QTest::newRow("paragraph separator") << QStringLiteral("ab\u2029cd") << 4 << 0 << 3 << 2;
        // The position 9 is clipped to the end of the text, which gives its last paragraph.
        QTest::newRow("past the end") << "ab" << 9 << 4 << 0 << 2;
    }

    void paragraphRange()
    {
        QFETCH(QString, text);
        QFETCH(int, location);
        QFETCH(int, length);
        QFETCH(int, expectedLocation);
        QFETCH(int, expectedLength);
        // The qualified name is needed because this slot has the same name and would hide the
        // function.
        const TextRange range = attributedstrings::paragraphRange(text, location, length);
        QCOMPARE(range.location, expectedLocation);
        QCOMPARE(range.length, expectedLength);
    }

    // The clusters a part of a text holds or continues: a cluster that begins before the part
    // or ends after it counts whole, one beside it not at all.
    void longestCombiningRunCountsRowsThePartTouches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("longest");

        const QString acute(1, QChar(0x0301));
        // U+1D167, a combining mark outside the basic plane, two UTF-16 units.
        const QString tremolo = QString::fromUcs4(U"\U0001D167");
        // The count leaves out the character that the others join, so plain letters give 0.
        QTest::newRow("letters alone") << QStringLiteral("abc") << 0 << 3 << 0;
        QTest::newRow("two rows, the longer counted")
            << QStringLiteral("a") + acute.repeated(2) + QStringLiteral("b") + acute.repeated(5)
            << 0 << 9 << 5;
        // Seven units, one for the letter and two for each of three marks, yet the count is 3.
        QTest::newRow("marks outside the basic plane count once each")
            << QStringLiteral("a") + tremolo.repeated(3) << 0 << 7 << 3;
        QTest::newRow("the zero-width joiner joins")
            << QStringLiteral("a\u200D") + acute << 0 << 3 << 2;
        // The part starts at the 31st mark, but all 40 are counted from the letter on.
        QTest::newRow("a row the part continues counts from its start")
            << QStringLiteral("a") + acute.repeated(40) << 31 << 41 << 40;
        QTest::newRow("a row the part begins counts to its end")
            << QStringLiteral("a") + acute.repeated(40) << 1 << 2 << 40;
        // The letter and its marks fill positions 0 to 40 and b is at 41, so the part holds only
        // c.
        QTest::newRow("a row beside the part does not count")
            << QStringLiteral("a") + acute.repeated(40) + QStringLiteral("bc") << 42 << 43 << 0;
        // Where nothing was put in, the text's own cluster ending there is not the part's.
        QTest::newRow("an empty part at a cluster's end")
            << QStringLiteral("a") + acute.repeated(40) << 41 << 41 << 0;
        QTest::newRow("a part past the end") << QStringLiteral("a") + acute << 5 << 9 << 0;
        // Position 21 lies among the marks, so text put in there would fall inside the cluster.
        QTest::newRow("an empty part within a cluster counts it")
            << QStringLiteral("a") + acute.repeated(40) << 21 << 21 << 40;
        // Qt's shaper makes one cluster of marks split by U+200C, and Unicode's clusters
        // take in a Hangul syllable's jamo and a row of prepended signs.
        QTest::newRow("marks split by the zero-width non-joiner")
            << QStringLiteral("a") + (acute.repeated(20) + QChar(0x200C)).repeated(3) << 0 << 1
            << 63;
        QTest::newRow("format characters")
            << QStringLiteral("a") + QString(35, QChar(0x2060)) << 0 << 1 << 35;
        // One of the 40 jamo is the base and the other 39 join it.
        QTest::newRow("Hangul leading jamo") << QString(40, QChar(0x1100)) << 0 << 1 << 39;
        // Here the signs come before their base, the letter, and all 40 count.
        QTest::newRow("prepended signs")
            << QString(40, QChar(0x0600)) + QStringLiteral("a") << 0 << 1 << 40;
        // With no letter before them, the first mark serves as the base for the other 31, and b
        // begins a cluster of its own.
        QTest::newRow("marks at the start join the first")
            << acute.repeated(32) + QStringLiteral("b") << 0 << 1 << 31;
        // The separators count as part of the row: 20 + 1 + 20 + 1 + 1 = 43.
        QTest::newRow("marks split by zero-width spaces and word joiners") << QStringLiteral("a")
                + acute.repeated(20) + QChar(0x200B) + acute.repeated(20) + QChar(0x2060)
                + acute << 0 << 1 << 43;
        // The first word has two signs on its letter and the second has one, so ordinary spelling
        // gives a count of only 2.
        QTest::newRow("ordinary words of a script with marks")
            << QStringLiteral("\u0928\u093F\u0903 \u0915\u093F") << 0 << 6 << 2;
    }

    void longestCombiningRunCountsRowsThePartTouches()
    {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, longest);
        QCOMPARE(attributedstrings::longestCombiningRun(text, from, to), qsizetype(longest));
    }

    void breakLongClustersKeepsEachCharacterInPlace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("broken");

        const QString acute(1, QChar(0x0301));
        QTest::newRow("a letter under 4094 marks")
            << QStringLiteral("a") + acute.repeated(4094) + QStringLiteral("b") << true;
        // A stretch of 29 marks is shorter than the 30 left alone in the last row, but the
        // non-joiners between the stretches do not end the cluster.
        QTest::newRow("marks split by non-joiners")
            << QStringLiteral("a") + (acute.repeated(29) + QChar(0x200C)).repeated(40) << true;
        // Each mark is a surrogate pair, so 100 marks take 200 units, and the length must not
        // change when some are replaced.
        QTest::newRow("marks outside the basic plane")
            << QStringLiteral("a") + QString::fromUcs4(U"\U0001D167").repeated(100) << true;
        QTest::newRow("Hangul leading jamo") << QString(100, QChar(0x1100)) << true;
        QTest::newRow("prepended signs")
            << QString(100, QChar(0x0600)) + QStringLiteral("a") << true;
        // Stays as it is, so MaxCombiningRun has to allow at least 30.
        QTest::newRow("a letter under 30 marks")
            << QStringLiteral("a") + acute.repeated(30) << false;
    }

    // A text a view shows with its long clusters broken keeps its length, and every character
    // that was not replaced stays where it was.
    void breakLongClustersKeepsEachCharacterInPlace()
    {
        QFETCH(QString, text);
        QFETCH(bool, broken);
        QString shown = text;
        // Works in place and returns whether it changed the text.
        QCOMPARE(attributedstrings::breakLongClusters(&shown), broken);
        // Checked before the loop below, which uses one index for both texts.
        QCOMPARE(shown.size(), text.size());
        QVERIFY(
            attributedstrings::longestCombiningRun(shown) <= attributedstrings::MaxCombiningRun);
        // Replacement goes unit for unit, so a position in the text means the same place in the
        // text shown.
        for (qsizetype i = 0; i < text.size(); ++i)
            QVERIFY(shown.at(i) == text.at(i) || shown.at(i) == QChar::ReplacementCharacter);
        if (!broken)
            QCOMPARE(shown, text);
    }
};

} // namespace

// The tests need no windows, so they run with a QCoreApplication and without a display.
QTEST_GUILESS_MAIN(TestAttributedStrings)
#include "tst_attributedstrings.moc"
