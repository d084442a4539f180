/*
 * Checks how loosely typed values compare, read as integers, turn into dates and text, and refer
 * to objects that may be deleted. Most tests come in pairs: a function ending in _data fills a
 * table of named rows, and Qt Test runs the function of the same name once for each row, which
 * fetches the columns by name. The test class has no fields, so no test relies on another having
 * run first. Tests that must create and delete objects midway have no table and do their steps in
 * one body.
 */
#include "platform/peertext.h"
#include "platform/value.h"
#include "platform/valuetypes.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace platform;

namespace {

// Qt Test finds the tests through the meta-object, as private slots, and matches each table to its
// test by name. Renaming one of a pair without the other leaves the test without its rows, and
// QFETCH then fails.
class ValueTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void equality_data();
    void equality();
    void nearlyEqualNumbers_data();
    void nearlyEqualNumbers();
    void integerReadings_data();
    void integerReadings();
    void markersAreDistinct();
    void geometryText();
    void datesBeyondQDateTimeAreInvalid_data();
    void datesBeyondQDateTimeAreInvalid();
    void datesKeepTheirMillisecond_data();
    void datesKeepTheirMillisecond();
    void objectReferenceReadsNilOnceTheObjectIsGone();
    void objectReferenceEquality();
    void objectReferenceWritesToTypedProperty();
    void describeBoundsWhileBuilding_data();
    void describeBoundsWhileBuilding();
    void describeEscapesControlCharacters_data();
    void describeEscapesControlCharacters();
    void peerTextForLogAndDisplay_data();
    void peerTextForLogAndDisplay();
};

namespace {

// Gives a property whose type is a pointer to a QObject subclass, so that a write succeeds only if
// the variant can be turned into that very pointer type and not just into some object.
class Holder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Holder *other MEMBER m_other)
public:
    // Not owned: the property reads and writes this pointer directly, and the test keeps both
    // objects on its stack.
    Holder *m_other = nullptr;
};

// A value of rows × columns × columns numbers that costs little memory: the rows share one list.
QVariant sharedHuge(int rows, int columns)
{
    // QVariantList is implicitly shared, so appending a list stores a reference to the same data.
    // With 1000 and 1000, three lists of 1000 entries stand for 1000 × 1000 × 1000 numbers. Code
    // that detached the inner lists while walking them would lose that saving.
    QVariantList row;
    for (int i = 0; i < columns; ++i)
        row.append(i);
    QVariantList table;
    for (int i = 0; i < columns; ++i)
        table.append(QVariant(row));
    QVariantList all;
    for (int i = 0; i < rows; ++i)
        all.append(QVariant(table));
    return all;
}

} // namespace

// Numbers that binary arithmetic kept a few units in the last place from each other are the
// same number; any difference a person could type is not.
void ValueTest::nearlyEqualNumbers_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<bool>("nearly");

    QTest::newRow("the same") << 1.14 << 1.14 << true;
    // 0.14 + 1 rounds to the double one step, 2^-52, above the one nearest 1.14, so a plain ==
    // would call them different.
    QTest::newRow("a sum's last place") << 0.14 + 1 << 1.14 << true;
    // A tolerance scaled by the operands shrinks to nothing at zero, so this pair has to pass with
    // no margin at all.
    QTest::newRow("zero and zero") << 0.0 << -0.0 << true;
    QTest::newRow("a typed difference") << 1.14 << 1.15 << false;
    QTest::newRow("a millionth") << 1.0 << 1.000001 << false;
    // The gap is one part in 1e9, which sets an upper bound on any relative tolerance: a looser
    // one would merge neighbouring whole numbers of this size.
    QTest::newRow("large and one more") << 1e9 << 1e9 + 1 << false;
    // NaN is near nothing, itself included, in line with how == treats it.
    QTest::newRow("not a number") << double(NAN) << double(NAN) << false;
}

void ValueTest::nearlyEqualNumbers()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(bool, nearly);
    // Both orders are checked, since a tolerance taken from just one operand could make the answer
    // depend on which comes first.
    QCOMPARE(platform::nearlyEqual(a, b), nearly);
    QCOMPARE(platform::nearlyEqual(b, a), nearly);
}

void ValueTest::equality_data()
{
    QTest::addColumn<QVariant>("a");
    QTest::addColumn<QVariant>("b");
    QTest::addColumn<bool>("equal");

    // Numbers compare by value, whatever type holds them, and a bool counts as 0 or 1.
    QTest::newRow("int and double") << QVariant(1) << QVariant(1.0) << true;
    QTest::newRow("bool and int") << QVariant(true) << QVariant(1) << true;
    QTest::newRow("false and zero double") << QVariant(false) << QVariant(0.0) << true;
    QTest::newRow("int64 and uint64") << QVariant(qint64(7)) << QVariant(quint64(7)) << true;
    // Converted to quint64, -1 becomes 18446744073709551615, the very value on the other side. The
    // comparison must therefore look at the sign before it brings both to one type.
    QTest::newRow("negative and uint64 max")
        << QVariant(qint64(-1)) << QVariant(std::numeric_limits<quint64>::max()) << false;
    QTest::newRow("fraction and int") << QVariant(1.5) << QVariant(1) << false;
    QTest::newRow("number and string") << QVariant(1) << QVariant(QStringLiteral("1")) << false;
    QTest::newRow("nil and nil") << QVariant() << QVariant() << true;
    // Nil is an invalid QVariant and null is an object of its own. Both mean nothing is there, yet
    // they are kept apart here.
    QTest::newRow("nil and null") << QVariant() << nullObject() << false;
    QTest::newRow("null and null") << nullObject() << nullObject() << true;
    QTest::newRow("strings") << QVariant(QStringLiteral("a")) << QVariant(QStringLiteral("a"))
                             << true;
    QTest::newRow("data") << QVariant(QByteArray("x")) << QVariant(QByteArray("y")) << false;
    // Elements follow the same rules as single values: 1 matches 1.0 and true matches 1, so the
    // lists are equal although no element has the same type on both sides.
    QTest::newRow("arrays across number kinds")
        << QVariant(QVariantList { 1, true }) << QVariant(QVariantList { 1.0, 1 }) << true;
    QTest::newRow("dictionaries") << QVariant(QVariantMap { { QStringLiteral("k"), 2 } })
                                  << QVariant(QVariantMap { { QStringLiteral("k"), 2.0 } }) << true;
    QTest::newRow("dictionaries with other values")
        << QVariant(QVariantMap { { QStringLiteral("k"), 2 } })
        << QVariant(QVariantMap { { QStringLiteral("k"), 3 } }) << false;
    QTest::newRow("colours") << QVariant::fromValue(Color::rgb(1, 0, 0))
                             << QVariant::fromValue(Color::rgb(1, 0, 0)) << true;
    // Components are compared as numbers, not as bits: -0.0 and 0.0 have different bit patterns
    // but are the same colour.
    QTest::newRow("colour components zero and negative zero")
        << QVariant::fromValue(Color::rgb(-0.0, 0, 0)) << QVariant::fromValue(Color::rgb(0, 0, 0))
        << true;
    // The components match, and so does the result of drawing them on many screens, but the colour
    // space is part of the value. The second colour takes the default space, which is not
    // DeviceRGB.
    QTest::newRow("colour spaces differ")
        << QVariant::fromValue(Color::rgb(1, 0, 0, 1, Color::DeviceRGB))
        << QVariant::fromValue(Color::rgb(1, 0, 0)) << false;
    QTest::newRow("fonts") << QVariant::fromValue(Font { QStringLiteral("Helvetica"), 12 })
                           << QVariant::fromValue(Font { QStringLiteral("Helvetica"), 13 })
                           << false;
    QTest::newRow("rects") << QVariant::fromValue(Rect { { 1, 2 }, { 3, 4 } })
                           << QVariant::fromValue(Rect { { 1, 2 }, { 3, 4 } }) << true;
}

void ValueTest::equality()
{
    QFETCH(QVariant, a);
    QFETCH(QVariant, b);
    QFETCH(bool, equal);
    QCOMPARE(isEqual(a, b), equal);
    QCOMPARE(isEqual(b, a), equal);
}

// Numbers a peer may report where an integer (a mask, a count, a serial) is read: out of range
// floating-point numbers are held to the type's range, never converted as they stand.
void ValueTest::integerReadings_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<qint64>("signedReading");
    QTest::addColumn<quint64>("unsignedReading");

    using Signed = std::numeric_limits<qint64>;
    using Unsigned = std::numeric_limits<quint64>;
    const double infinity = std::numeric_limits<double>::infinity();
    // Fractions are cut toward zero, not rounded: 2.9 reads 2 and -2.9 reads -2. The unsigned
    // reading of a negative number stops at 0 and does not wrap round to a huge one.
    QTest::newRow("fraction") << QVariant(2.9) << qint64(2) << quint64(2);
    QTest::newRow("negative fraction") << QVariant(-2.9) << qint64(-2) << quint64(0);
    QTest::newRow("-1") << QVariant(-1.0) << qint64(-1) << quint64(0);
    QTest::newRow("1e300") << QVariant(1e300) << Signed::max() << Unsigned::max();
    QTest::newRow("-1e300") << QVariant(-1e300) << Signed::min() << quint64(0);
    QTest::newRow("infinity") << QVariant(infinity) << Signed::max() << Unsigned::max();
    QTest::newRow("-infinity") << QVariant(-infinity) << Signed::min() << quint64(0);
    // NaN lies on neither side of a range, so clamping by comparison alone would not catch it; it
    // reads 0 both ways.
    QTest::newRow("NaN") << QVariant(qQNaN()) << qint64(0) << quint64(0);
    // 2^63 is one more than qint64 can hold but fits quint64. The largest qint64 converted to
    // double rounds up to 2^63, so a test of "greater than the maximum" made in doubles would let
    // this value through to an undefined conversion.
    QTest::newRow("2^63") << QVariant(9223372036854775808.0) << Signed::max() << (quint64(1) << 63);
    QTest::newRow("2^64") << QVariant(18446744073709551616.0) << Signed::max() << Unsigned::max();
    // -2^63 is exactly the smallest qint64, so here the limit is also the true value.
    QTest::newRow("-2^63") << QVariant(-9223372036854775808.0) << Signed::min() << quint64(0);
    // Doubles just below 2^64 are 2048 apart, so this one is 2^64 - 2048, or 0xFFFFFFFFFFFFF800.
    // It must come through unchanged and not be rounded up to the maximum.
    QTest::newRow("largest double below 2^64")
        << QVariant(std::nextafter(18446744073709551616.0, 0.0)) << Signed::max()
        << quint64(0xFFFFFFFFFFFFF800);
    // A float is a variant type of its own, so it needs the same range check as a double.
    QTest::newRow("float 1e30") << QVariant(1e30f) << Signed::max() << Unsigned::max();
    // Text is not taken through the floating-point path: it reads 0 and is not held to the limits
    // as the number 1e300 is.
    QTest::newRow("text 1e300") << QVariant(QStringLiteral("1e300")) << qint64(0) << quint64(0);
}

void ValueTest::integerReadings()
{
    QFETCH(QVariant, value);
    QFETCH(qint64, signedReading);
    QFETCH(quint64, unsignedReading);
    QCOMPARE(longLongValue(value), signedReading);
    QCOMPARE(unsignedLongLongValue(value), unsignedReading);
}

void ValueTest::markersAreDistinct()
{
    // The nine comparisons below expect equality just where i equals j, so each marker must equal
    // itself and differ from the other two.
    const QVariantList markers { noSelectionMarker(), multipleValuesMarker(),
        notApplicableMarker() };
    for (qsizetype i = 0; i < markers.size(); ++i) {
        QVERIFY(isMarker(markers[i]));
        for (qsizetype j = 0; j < markers.size(); ++j)
            QCOMPARE(isEqual(markers[i], markers[j]), i == j);
    }
    // Null and nil are ordinary answers, not markers, and must not be mistaken for one.
    QVERIFY(!isMarker(nullObject()));
    QVERIFY(!isMarker(QVariant()));
}

void ValueTest::geometryText()
{
    Rect rect;
    QVERIFY(parse(QStringLiteral("{{1, 2.5}, {30, -4}}"), &rect));
    // The parentheses round the braced Rect keep the preprocessor from splitting the macro's
    // argument at its commas. The negative height is kept as parsed, not normalised.
    QVERIFY(rect == (Rect { { 1, 2.5 }, { 30, -4 } }));
    QCOMPARE(toString(rect), QStringLiteral("{{1, 2.5}, {30, -4}}"));
    Point point;
    // A point needs two numbers; text with one is refused through the return value.
    QVERIFY(!parse(QStringLiteral("{1}"), &point));
}

void ValueTest::datesBeyondQDateTimeAreInvalid_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("expected");

    // The expected text ends in +00:00 and not in Z, so the way the result states its zone is part
    // of what is checked.
    QTest::newRow("reference date") << 0.0 << QStringLiteral("2001-01-01T00:00:00.000+00:00");
    QTest::newRow("a day before") << -86400.0 << QStringLiteral("2000-12-31T00:00:00.000+00:00");
    QTest::newRow("far before, as a peer sent it") << -1.72444e+225 << QString();
    QTest::newRow("far after") << 1e300 << QString();
    // About 9.22e15 seconds. Times a thousand that is 2^63 milliseconds, the first count that no
    // longer fits a qint64.
    QTest::newRow("just beyond 2^63 ms") << 0x1p63 / 1000 << QString();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << QString();
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << QString();
}

// A date off every clock reads as an invalid QDateTime, also when it is only described.
void ValueTest::datesBeyondQDateTimeAreInvalid()
{
    QFETCH(double, seconds);
    QFETCH(QString, expected);

    const QDateTime dateTime = Date { seconds }.toDateTime();
    // An empty expected text marks a row whose date must be invalid; an invalid QDateTime also
    // prints as an empty string, so the next comparison holds for those rows too.
    QCOMPARE(dateTime.isValid(), !expected.isEmpty());
    QCOMPARE(dateTime.toString(Qt::ISODateWithMs), expected);
    QVERIFY(!describe(QVariant::fromValue(Date { seconds })).isNull());
}

void ValueTest::datesKeepTheirMillisecond_data()
{
    QTest::addColumn<QString>("moment");

    QTest::newRow("reference date") << QStringLiteral("2001-01-01T00:00:00.000Z");
    QTest::newRow("a millisecond after it") << QStringLiteral("2001-01-01T00:00:00.001Z");
    // A negative count of seconds, -0.001, which shows whether the sign is handled on the way
    // back.
    QTest::newRow("a millisecond before it") << QStringLiteral("2000-12-31T23:59:59.999Z");
    // Seconds times a thousand falls just short of these.
    QTest::newRow("2018, .762") << QStringLiteral("2018-06-03T00:48:17.762Z");
    QTest::newRow("2018, .124") << QStringLiteral("2018-03-13T01:45:11.124Z");
    // Before 2001 the seconds are negative, so cutting toward zero would move the moment later,
    // not earlier; from .999 that would carry into the next second.
    QTest::newRow("1996, .999") << QStringLiteral("1996-08-26T22:00:13.999Z");
    QTest::newRow("2000, .999") << QStringLiteral("2000-06-19T14:42:38.999Z");
}

// A date read from seconds since the reference date is the moment the seconds were made from,
// to the millisecond, before 2001 as after it.
void ValueTest::datesKeepTheirMillisecond()
{
    QFETCH(QString, moment);

    const QDateTime dateTime = QDateTime::fromString(moment, Qt::ISODateWithMs);
    // Without this check a mistyped moment would pass: both sides of the comparison would be empty
    // strings.
    QVERIFY(dateTime.isValid());
    // Both sides go to UTC first, so the comparison is of moments and not of how each one names
    // its zone.
    QCOMPARE(Date::fromDateTime(dateTime).toDateTime().toUTC().toString(Qt::ISODateWithMs),
        dateTime.toUTC().toString(Qt::ISODateWithMs));
}

// A value kept past its object (a change record, a delayed delivery) must not reach freed memory.
void ValueTest::objectReferenceReadsNilOnceTheObjectIsGone()
{
    // On the heap, because the test deletes it midway while the variants live on.
    auto *object = new QObject;
    const QVariant value = fromObject(object);
    QCOMPARE(objectValue(value), object);
    QVERIFY(!isNilOrNull(value));
    // Copies of the reference, on their own and in a list, each hold the object weakly too.
    const QVariant copy = value;
    // The copies are made while the object lives, so its deletion must reach every one of them.
    const QVariantList list { value, copy };
    delete object;

    // The append makes this list detach from the shared one and copy its elements, so a reference
    // is also copied after its object is gone.
    QVariantList detached = list;
    detached.append(QVariant());
    for (const QVariant &held : { copy, list.first(), detached.at(1) }) {
        QVERIFY(isObjectReference(held));
        QCOMPARE(objectValue(held), nullptr);
    }
    QCOMPARE(objectValue(value), nullptr);
    // The variant keeps its kind and only its reading changes: it is still an object reference,
    // yet it counts as nil, equals nil, is described as nil and converts to an invalid QVariant.
    QVERIFY(isObjectReference(value));
    QVERIFY(isNilOrNull(value));
    QVERIFY(!nilForNull(value).isValid());
    QVERIFY(isEqual(value, QVariant()));
    QCOMPARE(describe(value), QStringLiteral("(nil)"));
    QVERIFY(!toQtValue(value).isValid());
}

void ValueTest::objectReferenceEquality()
{
    QObject a;
    QObject b;
    QVERIFY(isEqual(fromObject(&a), fromObject(&a)));
    QVERIFY(!isEqual(fromObject(&a), fromObject(&b)));
    QVERIFY(!isEqual(fromObject(&a), QVariant()));

    auto *gone = new QObject;
    const QVariant dead = fromObject(gone);
    delete gone;
    // Whatever takes the address now is another object.
    auto *reborn = new QObject;
    // The allocator may hand the new object the address just freed. A comparison by remembered
    // address would then call the two equal; the expectation holds whether or not the address is
    // reused.
    QVERIFY(!isEqual(dead, fromObject(reborn)));
    delete reborn;
    QVERIFY(isEqual(dead, dead));
}

void ValueTest::objectReferenceWritesToTypedProperty()
{
    Holder holder;
    Holder other;
    // setProperty returns true only for a declared property whose type accepts the value. The
    // reference is therefore turned into a plain Qt value first, and the pointer is checked
    // afterwards.
    QVERIFY(holder.setProperty("other", toQtValue(fromObject(&other))));
    QCOMPARE(holder.m_other, &other);
}

void ValueTest::describeBoundsWhileBuilding_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<qsizetype>("limit");

    // A billion numbers: built in full, the text would never finish.
    QTest::newRow("shared rows") << sharedHuge(1000, 1000) << qsizetype(4096);
    QTest::newRow("long string") << QVariant(QString(1'000'000, u'x')) << qsizetype(100);
    QTest::newRow("long data") << QVariant(QByteArray(1'000'000, 'x')) << qsizetype(100);
    // Ten thousand entries of 100 characters make over a million characters against a limit of
    // 300, so the bound has to act between entries as well as inside one string.
    QVariantMap wide;
    for (int i = 0; i < 10'000; ++i)
        wide.insert(QString::number(i), QString(100, u'y'));
    QTest::newRow("wide dictionary") << QVariant(wide) << qsizetype(300);
    // Ten thousand lists, each inside the next, round a single 1. The strain here is depth, not
    // length: a description that goes one call deeper per level has to stop long before the
    // innermost list.
    QVariant deep = 1;
    for (int i = 0; i < 10'000; ++i)
        deep = QVariantList { deep };
    QTest::newRow("deep nesting") << deep << qsizetype(DescriptionLimit);
}

void ValueTest::describeBoundsWhileBuilding()
{
    QFETCH(QVariant, value);
    QFETCH(qsizetype, limit);
    const QString text = describe(value, limit);
    // The one character over the limit is the ellipsis, U+2026, which takes a single UTF-16 unit.
    // The message prints the actual size when the check fails.
    QVERIFY2(text.size() <= limit + 1, qPrintable(QString::number(text.size())));
    // The ellipsis is expected in every row, so a new row must hold a value whose full text
    // exceeds its limit.
    QVERIFY(text.endsWith(QChar(0x2026)));
}

void ValueTest::describeEscapesControlCharacters_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("forged log line") << QVariant(QStringLiteral("ok\n<server.cpp:1> forged"))
                                     << QStringLiteral("\"ok\\n<server.cpp:1> forged\"");
    QTest::newRow("terminal escape")
        << QVariant(QStringLiteral("\x1b[2J\r")) << QStringLiteral("\"\\u001b[2J\\r\"");
    // Quotes and backslashes inside the text are escaped too, so the closing quote stays
    // recognisable and an escape cannot be confused with typed characters.
    QTest::newRow("quote and backslash")
        << QVariant(QStringLiteral("a\"b\\c")) << QStringLiteral("\"a\\\"b\\\\c\"");
    // Neither character is an ASCII control, but one breaks the line and the other reverses the
    // text after it, so both are written as codes.
    QTest::newRow("line separator and bidi override") << QVariant(
        QString::fromUtf16(u"a\u2028b\u202e")) << QStringLiteral("\"a\\u2028b\\u202e\"");
    // Keys are quoted and escaped in the same way as string values.
    QTest::newRow("dictionary key") << QVariant(QVariantMap { { QStringLiteral("k\n"), 1 } })
                                    << QStringLiteral("{\"k\\n\" = 1}");
    QTest::newRow("list") << QVariant(QVariantList { QStringLiteral("\t"), true, QVariant() })
                          << QStringLiteral("(\"\\t\", true, (nil))");
    QTest::newRow("plain text keeps its letters")
        << QVariant(QStringLiteral("Größe ✓")) << QStringLiteral("\"Größe ✓\"");
}

void ValueTest::describeEscapesControlCharacters()
{
    QFETCH(QVariant, value);
    // QTEST fetches the named column itself and compares it with the first argument.
    QTEST(describe(value), "expected");
}

// A peer's text in a log line is one line, escaped; in a view, one line in its own order.
void ValueTest::peerTextForLogAndDisplay_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << QStringLiteral("NSButton - Größe ✓")
                           << QStringLiteral("NSButton - Größe ✓")
                           << QStringLiteral("NSButton - Größe ✓");
    // Unlike a description, the logged text has no quotes round it. For display the newline
    // becomes a space instead of an escape.
    QTest::newRow("forged log line") << QStringLiteral("NSView\n<server.cpp:1> forged")
                                     << QStringLiteral("NSView\\n<server.cpp:1> forged")
                                     << QStringLiteral("NSView <server.cpp:1> forged");
    // For display CR LF together give one space, not two, and the escape character is dropped,
    // which leaves its harmless remainder "[2J" as plain text.
    QTest::newRow("CR LF, tab and terminal escape")
        << QStringLiteral("a\r\nb\tc\x1b[2J") << QStringLiteral("a\\r\\nb\\tc\\u001b[2J")
        << QStringLiteral("a b c[2J");
    // Direction marks vanish from the displayed text without leaving a space, hence
    // "Titledesrever"; in the log they stay visible as codes.
    QTest::newRow("bidirectional override and isolate")
        << QString::fromUtf16(u"Title\u202edesrever\u202c \u2066x\u2069")
        << QStringLiteral("Title\\u202edesrever\\u202c \\u2066x\\u2069")
        << QStringLiteral("Titledesrever x");
    QTest::newRow("line and paragraph separators")
        << QString::fromUtf16(u"a\u2028b\u2029c\u0085d")
        << QStringLiteral("a\\u2028b\\u2029c\\u0085d") << QStringLiteral("a b c d");
}

void ValueTest::peerTextForLogAndDisplay()
{
    QFETCH(QString, text);
    QTEST(escapedText(text), "logged");
    QTEST(singleLineText(text), "shown");
}

} // namespace

// Runs the tests under a QCoreApplication, so no display is needed. The moc output is included
// after it because the Q_OBJECT classes are defined in this source file and must be complete by
// then.
QTEST_GUILESS_MAIN(ValueTest)
#include "tst_value.moc"
