/*
 * Checks the estimate of what laying out an attributed string costs, and the bounds that decide
 * whether it is refused. Small builders make strings with chosen runs, fonts, paragraph styles and
 * tab stops. The data rows pass through layoutCost and then layoutRefusal, whose text is empty for
 * an accepted string and otherwise names the bound that was passed. Another test holds the height
 * estimate against a real QTextDocument, and the last one clamps the same rows and judges them
 * again.
 */
#include "platform/layoutcost.h"

#include "platform/attributedstrings.h"
#include "support/testkit/largetexts.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using namespace platform;
using namespace platform::attributedstrings;

// Lets a LayoutCost be stored as a column of test data and fetched again. The macro specializes a
// Qt template, so it stands at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(platform::attributedstrings::LayoutCost)

namespace {

QVariantMap fontOf(double size, const QString &name = QString())
{
    // An omitted name leaves the family empty, so such a row varies the size alone.
    return { { QString(FontAttribute), QVariant::fromValue(Font { name, size }) } };
}

// Sets a single paragraph property, filed under the key that the ParagraphValue carries, so a row
// exercises one value at a time. The number is stored unchecked, which lets rows pass NaN or huge
// values.
QVariantMap styled(const ParagraphValue &value, double number)
{
    ParagraphStyle style;
    style.properties.insert(QString(value.key), number);
    return { { QString(ParagraphStyleAttribute), QVariant::fromValue(style) } };
}

QVariantMap withTabStops(int count)
{
    ParagraphStyle style;
    // Stops lie 10 apart starting at 10, so a count of 3 gives 10, 20 and 30. A count of 0 leaves
    // the style without stops.
    for (int i = 0; i < count; ++i)
        style.tabStops.append({ double(10 * (i + 1)), 0 });
    return { { QString(ParagraphStyleAttribute), QVariant::fromValue(style) } };
}

// The text in one run of the attributes.
AttributedString oneRun(const QString &text, const QVariantMap &attributes)
{
    return { text, { { text.size(), attributes } } };
}

// Ends every line with a newline, the last one included, so the text holds exactly count newlines.
// An empty line gives a text of newlines alone.
QString lines(int count, const QString &line = QStringLiteral("x"))
{
    return (line + u'\n').repeated(count);
}

// Texts in runs of the named families, each run "ab\n".
AttributedString inFamilies(const QStringList &names)
{
    AttributedString string;
    for (const QString &name : names) {
        string.string += QStringLiteral("ab\n");
        // The run length has to match the three characters just appended, or the later runs would
        // cover the wrong text.
        string.runs.append({ 3, fontOf(12, name) });
    }
    return string;
}

// One paragraph of runs of "ab ", each at a size of its own.
AttributedString atSizes(int count)
{
    AttributedString string;
    for (int i = 0; i < count; ++i) {
        string.string += QStringLiteral("ab ");
        // Quarter-point steps keep every size different: 10, 10.25, 10.5 and so on. The number of
        // runs is therefore also the number of distinct fonts, with no newline to split the
        // paragraph.
        string.runs.append({ 3, fontOf(10 + i * 0.25) });
    }
    return string;
}

// Numbered names make each family distinct, so asking for one more name adds exactly one more
// missing family.
QStringList madeUpFamilies(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(QStringLiteral("Ocellan Made Up Family %1").arg(i));
    return names;
}

class TestLayoutCost : public QObject
{
    Q_OBJECT

private slots:
    // The refused column holds a fragment the refusal must contain, and an empty one means the
    // string must be accepted. Rows expecting a refusal come first, then those that must pass,
    // several of them sitting exactly at a bound.
    void judgesWhatTheLayoutAddsUpTo_data()
    {
        QTest::addColumn<AttributedString>("string");
        QTest::addColumn<QString>("refused");

        const QString height = QStringLiteral("pixels high");
        // What adds up past the height bound, though every number is within its own.
        QTest::newRow("32768 lines at 512 pt") << oneRun(lines(32'768), fontOf(512)) << height;
        QTest::newRow("1024 paragraphs of 8192 spacing")
            << oneRun(lines(1024), styled(ParagraphSpacingValue, 8192)) << height;
        QTest::newRow("1024 paragraphs of 8192 spacing before")
            << oneRun(lines(1024), styled(ParagraphSpacingBeforeValue, 8192)) << height;
        QTest::newRow("1024 paragraphs of 8192 line spacing")
            << oneRun(lines(1024), styled(LineSpacingValue, 8192)) << height;
        QTest::newRow("1024 paragraphs of a minimum line height of 8192")
            << oneRun(lines(1024), styled(MinimumLineHeightValue, 8192)) << height;
        QTest::newRow("20 paragraphs of a line height of 1000000")
            << oneRun(lines(20), styled(MaximumLineHeightValue, 1e6)) << height;
        {
            QVariantMap attributes = styled(LineHeightMultipleValue, 16);
            // Merges the font into the map that already holds the paragraph style. The two use
            // different keys, so the run ends up with both, and size and multiple act together.
            attributes.insert(fontOf(512));
            QTest::newRow("1024 paragraphs at 512 pt of line height multiple 16")
                << oneRun(lines(1024), attributes) << height;
        }
        {
            AttributedString string;
            // 1024 runs of 32 lines make the 32768 lines. Sizes climb from 8 to 407 and start over
            // at run 400, so the height has to be added up run by run instead of taken from one
            // size.
            for (int run = 0; run < 1024; ++run) {
                const QString text = lines(32);
                string.string += text;
                string.runs.append({ text.size(), fontOf(8 + run % 400) });
            }
            QTest::newRow("32768 lines in 1024 runs of 8 to 407 pt") << string << height;
        }
        // Every ordered comparison with NaN is false, so a plain "greater than the bound" check
        // would accept it. The row requires it to be refused as a height.
        QTest::newRow("paragraph spacing that is no number")
            << oneRun(lines(2), styled(ParagraphSpacingValue, qQNaN())) << height;
        // Qt's text cursor makes a paragraph of each of its frame markers.
        QTest::newRow("1024 letters each before a frame marker, of 8192 spacing")
            << oneRun(QStringLiteral("x\uFDD0").repeated(1024), styled(ParagraphSpacingValue, 8192))
            << height;
        // Tabs against tab stops.
        const QString tabs = QStringLiteral("tab stops worth");
        // Counting (tabs + 1) x stops for each line gives 4096 x 256, about a million, on every
        // one of the 16 lines.
        QTest::newRow("16 lines of 4095 tabs with 256 stops")
            << oneRun(lines(16, QString(4095, u'\t')), withTabStops(256)) << tabs;
        // One such line comes to (511 + 1) x 256 = 131072, the bound itself, so the refusal
        // depends on adding up the work of all 128 lines.
        QTest::newRow("128 lines of 511 tabs with 256 stops")
            << oneRun(lines(128, QString(511, u'\t')), withTabStops(256)) << tabs;
        // The product (2048 + 1) x 1 is only 2049, far below the bound of 131072. The refusal
        // expected here therefore has to come from more than that product.
        QTest::newRow("a line of 2048 tabs between letters with one stop")
            << oneRun(QStringLiteral("a\t").repeated(2048), withTabStops(1)) << tabs;
        // (256 + 1) x 512 = 131584, which is 512 above the bound. The row with 255 tabs further
        // down is its accepted neighbour.
        QTest::newRow("a line of 256 tabs with 512 stops, just past the tab bound")
            << oneRun(QString(256, u'\t'), withTabStops(512)) << tabs;
        // These paragraphs are empty and hold no tab at all, so it is the + 1 that counts: 32768 x
        // 1 x 256 is about 8.4 million.
        QTest::newRow("32768 paragraphs with 256 stops")
            << oneRun(lines(32'768, QString()), withTabStops(256)) << tabs;
        QTest::newRow("families this machine lacks")
            << inFamilies(madeUpFamilies(int(MaxMissingFamilies) + 1))
            << QStringLiteral("font families this machine lacks");
        QTest::newRow("a paragraph of runs each at a size of its own") << atSizes(
            int(MaxDistinctFonts) + 1) << QStringLiteral("fonts of distinct families or sizes");
        // Each font makes a fallback engine for each script it lacks: 128 sizes over 16
        // scripts held a target for 8 s, 120 sizes of 8 scripts for 2.3 s. Of the first 8
        // scripts, at least Syriac, Thaana and Devanagari are lacked by any font but one made
        // for them.
        const QString scripts = QStringLiteral("fallback font engine");
        QTest::newRow("128 sizes over text in 8 scripts")
            << testkit::sizesOverScripts(128, 8, 32) << scripts;
        QTest::newRow("120 sizes of 8 scripts each")
            << testkit::sizesOverScripts(120, 8, 34) << scripts;
        QTest::newRow("3 sizes over text in 8 scripts")
            << testkit::sizesOverScripts(3, 8, 200) << scripts;

        // Ordinary documents.
        QTest::newRow("64 paragraphs of 8192 spacing")
            << oneRun(lines(64), styled(ParagraphSpacingValue, 8192)) << QString();
        QTest::newRow("a README of 65536 characters at 12 pt")
            << oneRun(lines(800, QString(80, u'r')), fontOf(12)) << QString();
        QTest::newRow("a document of 4000 lines at 13 pt")
            << oneRun(lines(4000, QStringLiteral("line")), fontOf(13)) << QString();
        // 1000 x (10 + 1) x 10 = 110000, which stays under 131072 even when summed over all the
        // lines.
        QTest::newRow("1000 lines of 10 tabs with 10 stops")
            << oneRun(lines(1000, QString(10, u'\t')), withTabStops(10)) << QString();
        QTest::newRow("a line of 256 tabs with 256 stops")
            << oneRun(QString(256, u'\t'), withTabStops(256)) << QString();
        // (255 + 1) x 512 is the tab bound itself.
        QTest::newRow("a line of 255 tabs with 512 stops, at the tab bound")
            << oneRun(QString(255, u'\t'), withTabStops(512)) << QString();
        // Without stops the product is zero however many tabs there are.
        QTest::newRow("4095 tabs without stops") << oneRun(QString(4095, u'\t'), {}) << QString();
        QTest::newRow("the families as many as may be")
            << inFamilies(madeUpFamilies(int(MaxMissingFamilies))) << QString();
        QTest::newRow("as many sizes as may be") << atSizes(int(MaxDistinctFonts)) << QString();
        QTest::newRow("a size over text in 8 scripts")
            << testkit::sizesOverScripts(1, 8, 4000) << QString();
        QTest::newRow("128 sizes of Latin text")
            << testkit::sizesOverScripts(128, 0, 32) << QString();
        // The list of runs is empty, so no part of the text names a font of its own.
        QTest::newRow("text in 8 scripts without a font")
            << AttributedString { testkit::scriptWords(8).repeated(100), {} } << QString();
        QTest::newRow("empty") << AttributedString {} << QString();
    }

    void judgesWhatTheLayoutAddsUpTo()
    {
        QFETCH(AttributedString, string);
        QFETCH(QString, refused);
        // The cost is computed first and judged second, so this covers both functions together,
        // while refusesOnlyPastEachBound feeds layoutRefusal costs made by hand.
        const QString refusal = layoutRefusal(layoutCost(string, 12));
        if (refused.isEmpty())
            QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        else
            QVERIFY2(refusal.contains(refused), qPrintable(refusal));
    }

    // The estimate is never lower than the height Qt lays the document out to, however narrow.
    void heightIsNeverLowerThanQtLaysOut_data()
    {
        QTest::addColumn<QString>("paragraph");
        QTest::addColumn<int>("paragraphs");
        QTest::addColumn<double>("pointSize");
        QTest::addColumn<double>("spacing");
        QTest::newRow("wrapped words at 12 pt")
            << QStringLiteral("word ").repeated(400) << 1 << 12.0 << 0.0;
        QTest::newRow("lines at 72 pt") << QStringLiteral("xy") << 50 << 72.0 << 0.0;
        QTest::newRow("paragraph spacing") << QStringLiteral("x") << 30 << 12.0 << 100.0;
        QTest::newRow("empty paragraphs at 40 pt") << QString() << 30 << 40.0 << 0.0;
    }

    void heightIsNeverLowerThanQtLaysOut()
    {
        QFETCH(QString, paragraph);
        QFETCH(int, paragraphs);
        QFETCH(double, pointSize);
        QFETCH(double, spacing);
        QVariantMap attributes = styled(ParagraphSpacingValue, spacing);
        attributes.insert(fontOf(pointSize));
        // Drops the final newline, which would otherwise open one more paragraph than the document
        // below gets. With 30 empty paragraphs, 29 newlines remain, and they separate exactly 30.
        const QString text = lines(paragraphs, paragraph).chopped(1);
        const double estimate = layoutCost(oneRun(text, attributes), 12).height;

        QTextDocument document;
        // A narrow width forces the long row of words to wrap into many lines, which is where an
        // estimate could fall short.
        document.setTextWidth(60);
        QTextCharFormat characters;
        characters.setFontPointSize(pointSize);
        QTextBlockFormat block;
        block.setBottomMargin(spacing);
        QTextCursor cursor(&document);
        // A new document already contains one block, so that one is formatted in place and the
        // loop inserts a block only from the second paragraph on.
        cursor.setBlockFormat(block);
        // An empty paragraph has no characters to carry a size; its height comes from the block's
        // character format. The row of empty paragraphs at 40 pt depends on this.
        cursor.setBlockCharFormat(characters);
        for (int i = 0; i < paragraphs; ++i) {
            if (i > 0)
                cursor.insertBlock(block, characters);
            cursor.insertText(paragraph, characters);
        }
        const double laidOut = document.size().height();
        QVERIFY2(estimate >= laidOut,
            qPrintable(QStringLiteral("estimated %1, laid out %2").arg(estimate).arg(laidOut)));
    }

    // A cost at a bound is within it; one past it is refused, naming that bound.
    void refusesOnlyPastEachBound_data()
    {
        QTest::addColumn<LayoutCost>("cost");
        QTest::addColumn<QString>("refused");

        // Fields not passed in keep their defaults, and the rows set the other two to zero, so
        // only the bound named in the row can cause a refusal.
        const auto cost = [](double height, qint64 tabWork, qsizetype formatChanges) {
            LayoutCost made;
            made.height = height;
            made.tabWork = tabWork;
            made.formatChanges = formatChanges;
            return made;
        };
        QTest::newRow("height at its bound") << cost(MaxLayoutHeight, 0, 0) << QString();
        QTest::newRow("height past its bound")
            << cost(MaxLayoutHeight + 1, 0, 0) << QStringLiteral("pixels high");
        QTest::newRow("tab work at its bound") << cost(0, MaxTabWork, 0) << QString();
        QTest::newRow("tab work past its bound")
            << cost(0, MaxTabWork + 1, 0) << QStringLiteral("tab stops worth");
        QTest::newRow("format changes at their bound") << cost(0, 0, MaxFormatChanges) << QString();
        QTest::newRow("format changes past their bound")
            << cost(0, 0, MaxFormatChanges + 1) << QStringLiteral("format changes");
        // The same object serves two rows. Streaming it into a row stores a copy, so raising the
        // count afterwards leaves the earlier row at its bound.
        LayoutCost directions;
        directions.directionChanges = MaxDirectionChanges;
        QTest::newRow("changes of direction at their bound") << directions << QString();
        directions.directionChanges = MaxDirectionChanges + 1;
        QTest::newRow("changes of direction past their bound")
            << directions << QStringLiteral("changes of direction");
        LayoutCost scripts;
        scripts.fontFallbacks = MaxFontFallbacks;
        QTest::newRow("font fallbacks at their bound") << scripts << QString();
        scripts.fontFallbacks = MaxFontFallbacks + 1;
        QTest::newRow("font fallbacks past their bound")
            << scripts << QStringLiteral("fallback font engine");
    }

    void refusesOnlyPastEachBound()
    {
        QFETCH(LayoutCost, cost);
        QFETCH(QString, refused);
        const QString refusal = layoutRefusal(cost);
        if (refused.isEmpty())
            QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        else
            QVERIFY2(refusal.contains(refused), qPrintable(refusal));
    }

    // Shares the rows of the first test, so a case added there is also checked for clamping.
    void clampedValueIsWithinTheBounds_data() { judgesWhatTheLayoutAddsUpTo_data(); }

    // The text stays; only what costs is brought down, to within every bound but the changes.
    void clampedValueIsWithinTheBounds()
    {
        QFETCH(AttributedString, string);
        QFETCH(QString, refused);
        // As the Text editor shows a value: at most 4,096 characters.
        string = normalized({ string.string.left(4096), string.runs });
        const AttributedString clamped = clampedToLayoutBounds(string, 12);
        QCOMPARE(clamped.string, string.string);
        QVERIFY2(layoutRefusal(layoutCost(clamped, 12)).isEmpty(),
            qPrintable(layoutRefusal(layoutCost(clamped, 12))));
        // Judged afresh because cutting the text can change the verdict a row was written for. A
        // string already within the bounds must come back unchanged, attributes included.
        if (layoutRefusal(layoutCost(string, 12)).isEmpty())
            QCOMPARE(clamped, string);
    }
};

} // namespace

// Fonts and text documents need a GUI application object, which this main function creates before
// running the tests.
QTEST_MAIN(TestLayoutCost)
#include "tst_layoutcost.moc"
