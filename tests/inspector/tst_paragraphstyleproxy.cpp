/*
 * Exercises PZParagraphStyleProxy, which shows the paragraph style at a range of an attributed
 * string as keyed values and writes edited values back to whole paragraphs. The editing cases
 * follow one order: set the text and range, read with updateValues, change values with setValue,
 * then write them into the text with setValues. The fixture text has two styled paragraphs and a
 * bare one, so touched, untouched and unstyled paragraphs can be told apart.
 */
#include "inspector/paragraphstyleproxy.h"
#include "inspector/paragraphstylevalues.h"
#include "objectmodel/keyvaluecoding.h"
#include "observation/observations.h"
#include "platform/attributedstrings.h"
#include "platform/value.h"

#include <QTest>

using platform::AttributedString;
using platform::ParagraphStyle;
namespace strings = platform::attributedstrings;

namespace {

ParagraphStyle style(double headIndent, qint64 alignment)
{
    ParagraphStyle result;
    result.properties.insert(QStringLiteral("NSHeadIndent"), headIndent);
    result.properties.insert(QStringLiteral("NSAlignment"), alignment);
    // Every fixture style carries a tab stop, so a test can tell whether a rewrite keeps it.
    result.tabStops.append({ 28, 0 });
    return result;
}

// "one\ntwo\nthree" with a style of its own on each of the first two paragraphs.
AttributedString twoStyledParagraphs()
{
    const QString key(strings::ParagraphStyleAttribute);
    // Run lengths count characters, newlines included: 4 + 4 + 5 = 13, the length of the string.
    // Indexes 0 to 3 are the first paragraph, 4 to 7 the second and 8 to 12 the third.
    return { QStringLiteral("one\ntwo\nthree"),
        { { 4, { { key, QVariant::fromValue(style(4, 1)) } } },
            { 4, { { key, QVariant::fromValue(style(9, 2)) } } }, { 5, {} } } };
}

ParagraphStyle styleAt(const AttributedString &text, qsizetype index)
{
    return strings::attributesAt(text, index)
        .value(strings::ParagraphStyleAttribute)
        .value<ParagraphStyle>();
}

// Needed beside styleAt, which returns a default-constructed style when the attribute is missing
// and so cannot tell absence from an empty style.
bool hasStyleAt(const AttributedString &text, qsizetype index)
{
    return strings::attributesAt(text, index).contains(strings::ParagraphStyleAttribute);
}

class TestParagraphStyleProxy : public QObject
{
    Q_OBJECT

private slots:
    void readsTheStyleOfTheFirstCharacterOnly()
    {
        PZParagraphStyleProxy proxy;
        proxy.setAttributedString(twoStyledParagraphs());
        // Covers indexes 2 to 5, across the first two paragraphs. Their head indents are 4 and 9,
        // and the value at index 2, which is 4, must win.
        proxy.setRange({ 2, 4 });
        proxy.updateValues();
        QCOMPARE(proxy.value(QStringLiteral("headIndent")), QVariant(4.0));
        QCOMPARE(proxy.value(QStringLiteral("alignment")), QVariant::fromValue<quint64>(1));
        // Values the style does not carry read as the platform's initial ones, in their kind.
        QCOMPARE(
            proxy.value(QStringLiteral("baseWritingDirection")), QVariant::fromValue<qint64>(-1));
        // The type is checked by itself because QVariant equality converts between numeric types
        // and would let a double pass.
        QCOMPARE(proxy.value(QStringLiteral("hyphenationFactor")).typeId(), int(QMetaType::Float));
    }

    void writingGivesEveryTouchedParagraphOneNewStyle()
    {
        PZParagraphStyleProxy proxy;
        proxy.setAttributedString(twoStyledParagraphs());
        proxy.setRange({ 2, 4 });
        proxy.updateValues();
        proxy.setValue(QStringLiteral("lineSpacing"), 3.5);
        proxy.setValue(QStringLiteral("headIndent"), QVariant());
        proxy.setValues();

        const AttributedString text = proxy.attributedString();
        QCOMPARE(text.string, twoStyledParagraphs().string);
        const ParagraphStyle first = styleAt(text, 0);
        // Index 7 is the newline ending the second paragraph. It lies past the range's last index,
        // 5, so the write has to widen to paragraph bounds.
        QCOMPARE(styleAt(text, 7), first);
        // The subscript relies on the order of the list all() returns and must follow lineSpacing
        // if that order changes.
        QCOMPARE(paragraphstylevalues::read(first, paragraphstylevalues::all()[8]),
            QVariant(3.5)); // lineSpacing
        // A nil value leaves the new style's initial value; tab stops are not carried over.
        QVERIFY(!first.properties.contains(QStringLiteral("NSHeadIndent")));
        QVERIFY(first.tabStops.isEmpty());
        QVERIFY(!hasStyleAt(text, 8));
    }

    void aCaretWritesItsWholeParagraph()
    {
        PZParagraphStyleProxy proxy;
        proxy.setAttributedString(twoStyledParagraphs());
        proxy.setRange({ 10, 0 });
        proxy.updateValues();
        // The caret sits in the unstyled third paragraph, where there is no style to read, so the
        // value is invalid rather than an initial one.
        QVERIFY(!proxy.value(QStringLiteral("alignment")).isValid());
        proxy.setValue(QStringLiteral("alignment"), 2);
        proxy.setValues();
        for (qsizetype i = 8; i < 13; ++i)
            QCOMPARE(styleAt(proxy.attributedString(), i)
                         .properties.value(QStringLiteral("NSAlignment")),
                QVariant::fromValue<quint64>(2));
        QCOMPARE(styleAt(proxy.attributedString(), 4), style(9, 2));
    }

    void rangesWithoutACharacterAreSafe_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("location");
        QTest::newRow("empty text") << QString() << 0;
        QTest::newRow("end of text") << "abc" << 3;
        QTest::newRow("far past the end") << "abc" << 99;
    }

    void rangesWithoutACharacterAreSafe()
    {
        QFETCH(QString, text);
        QFETCH(int, location);
        PZParagraphStyleProxy proxy;
        proxy.setAttributedString({ text, {} });
        proxy.setRange({ quint64(location), 5 });
        proxy.updateValues();
        QVERIFY(!proxy.value(QStringLiteral("lineSpacing")).isValid());
        proxy.setValue(QStringLiteral("lineSpacing"), 2.0);
        proxy.setValues();
        QCOMPARE(proxy.attributedString().string, text);
    }

    void everyReadTellsObserversAndKeyValueCodingReachesTheValues()
    {
        PZParagraphStyleProxy proxy;
        proxy.setAttributedString(twoStyledParagraphs());
        proxy.setRange({ 0, 0 });
        int heard = 0;
        QObject owner;
        static const char context = 0;
        addObservationWithObject(
            &owner, &proxy, QStringLiteral("tailIndent"), 0,
            [&](PZBlockObservation *, const QVariantMap &) { ++heard; }, &context);
        proxy.updateValues();
        proxy.updateValues();
        // The second read finds the same values and still notifies, so observers hear reads, not
        // just differences.
        QCOMPARE(heard, 2);

        platform::setValueForKeyPath(&proxy, 5.0, QStringLiteral("tailIndent"));
        QCOMPARE(heard, 3);
        QCOMPARE(platform::valueForKey(&proxy, QStringLiteral("tailIndent")), QVariant(5.0));
        removeAllObservationsForContext(&owner, &context);
    }
};

} // namespace

QTEST_MAIN(TestParagraphStyleProxy)
#include "tst_paragraphstyleproxy.moc"
