/*
 * Tests a number formatter that puts a unit such as px after the number it shows. A test sets the
 * unit and then checks one direction: a number to its display and editing texts, a text back to a
 * number, or a number to an attributed string whose unit has a run of its own. The tests that
 * depend on separators name their locale, en_US or en_US_POSIX, so the expected texts do not
 * change with the settings of the machine.
 */
#include "observation/unitnumberformatter.h"
#include "platform/attributedstrings.h"

#include <QTest>

namespace strings = platform::attributedstrings;

using Style = PZUnitNumberFormatter::NumberStyle;

namespace {

class tst_UnitNumberFormatter : public QObject
{
    Q_OBJECT

private slots:
    void format_data();
    void format();
    void parse_data();
    void parse();
    void attributedUnit_data();
    void attributedUnit();
    void extremeNumbers_data();
    void extremeNumbers();
};

void tst_UnitNumberFormatter::format_data()
{
    // The style travels as an int and is cast back to NumberStyle in the test.
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("editing");

    // The unit brings its own space, and the formatter adds none: " px" gives "3 px", while "%" in
    // the next row gives "50%". The editing text leaves the unit out.
    QTest::newRow("unit with a space") << int(Style::NoStyle) << " px" << QVariant(3) << "3 px"
                                       << "3";
    QTest::newRow("unit without space") << int(Style::NoStyle) << "%" << QVariant(50) << "50%"
                                        << "50";
    QTest::newRow("no unit") << int(Style::NoStyle) << "" << QVariant(3) << "3"
                             << "3";
    // NoStyle shows whole numbers, and the editing text is rounded in the same way: 2.6 gives 3 in
    // both.
    QTest::newRow("integer style rounds") << int(Style::NoStyle) << " pt" << QVariant(2.6) << "3 pt"
                                          << "3";
    // The editing text drops the unit but keeps the group separators and the fraction.
    QTest::newRow("decimal style")
        << int(Style::DecimalStyle) << " pt" << QVariant(1234.5) << "1,234.5 pt"
        << "1,234.5";
    QTest::newRow("negative") << int(Style::DecimalStyle) << "°" << QVariant(-0.25) << "-0.25°"
                              << "-0.25";
    // 2 to the power 53, the end of the range in which a double holds every integer.
    QTest::newRow("64-bit integer")
        << int(Style::NoStyle) << "" << QVariant(qint64(1) << 53) << "9007199254740992"
        << "9007199254740992";
    // A target may report any integer its type holds.
    QTest::newRow("largest unsigned 64-bit integer")
        << int(Style::NoStyle) << "" << QVariant(std::numeric_limits<quint64>::max())
        << "18446744073709551615"
        << "18446744073709551615";
    // Too large for a qint64, and a double would round it to 18,446,744,073,709,551,616, so the
    // digits come out right only if the value stays an unsigned integer.
    QTest::newRow("largest unsigned 64-bit integer, grouped")
        << int(Style::DecimalStyle) << " px" << QVariant(std::numeric_limits<quint64>::max())
        << "18,446,744,073,709,551,615 px"
        << "18,446,744,073,709,551,615";
    // Its magnitude does not fit in a qint64, so code that negates the value before formatting it
    // would overflow.
    QTest::newRow("smallest 64-bit integer")
        << int(Style::NoStyle) << "" << QVariant(std::numeric_limits<qint64>::min())
        << "-9223372036854775808"
        << "-9223372036854775808";
    // A string is not converted even when it reads as a number. Like nil in the next row, it gives
    // empty texts, without the unit.
    QTest::newRow("not a number") << int(Style::NoStyle) << " px" << QVariant("3") << QString()
                                  << QString();
    QTest::newRow("nil") << int(Style::NoStyle) << " px" << QVariant() << QString() << QString();
}

void tst_UnitNumberFormatter::format()
{
    QFETCH(int, style);
    QFETCH(QString, unit);
    QFETCH(QVariant, value);
    PZUnitNumberFormatter formatter(Style(style), QStringLiteral("en_US"));
    formatter.setUnit(unit);
    // QTEST compares the value with the current row's column of the given name.
    QTEST(formatter.stringForObjectValue(value), "display");
    QTEST(formatter.editingStringForObjectValue(value), "editing");
}

void tst_UnitNumberFormatter::parse_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("with unit") << " pt"
                               << "12 pt" << true << QVariant(12);
    // The space that belongs to the unit may be missing from the text, and white space after the
    // unit is ignored.
    QTest::newRow("unit without its space, trailing space") << " pt"
                                                            << "12pt " << true << QVariant(12);
    QTest::newRow("bare number") << " pt"
                                 << "12" << true << QVariant(12);
    // Tabs and line breaks count as white space here, around the number as well as around the
    // unit.
    QTest::newRow("surrounding white space") << " pt"
                                             << "\n 12 \t pt \n"
                                             << true << QVariant(12);
    QTest::newRow("px glued") << " px"
                              << "3px" << true << QVariant(3);
    QTest::newRow("fraction") << " px"
                              << "2.5 px" << true << QVariant(2.5);
    // Only the formatter's own unit may follow the number; px does not pass where the unit is pt.
    QTest::newRow("another unit fails") << " pt"
                                        << "12 px" << false << QVariant();
    QTest::newRow("not a number") << " pt"
                                  << "abc pt" << false << QVariant();
    QTest::newRow("trailing garbage") << ""
                                      << "12abc" << false << QVariant();
    // Only a finite number is a number here.
    for (const char *text : { "NaN", "nan", "inf", "-inf", "Infinity", "\u221e", "-\u221e pt",
             "1e400", "-1e400", "1E400 pt" })
        QTest::addRow("%s fails", text) << " pt" << QString::fromUtf8(text) << false << QVariant();
    // Exponents as such are allowed, so the 1e400 rows above fail for their size and not for their
    // notation.
    QTest::newRow("exponent within range") << ""
                                           << "1e3" << true << QVariant(1000);
    // Succeeds with nil as its value, unlike "abc pt", which fails. A field cleared down to its
    // unit therefore reads as no value.
    QTest::newRow("unit alone reads nil") << " pt"
                                          << "pt" << true << QVariant();
    QTest::newRow("empty reads nil") << ""
                                     << "" << true << QVariant();
}

void tst_UnitNumberFormatter::parse()
{
    QFETCH(QString, unit);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QVariant, value);
    PZUnitNumberFormatter formatter(Style::DecimalStyle, QStringLiteral("en_US"));
    formatter.setUnit(unit);
    // Starts as a string that no row expects, so a parse that succeeds without writing its result
    // is caught, also where the result should be nil.
    QVariant parsed(QStringLiteral("untouched"));
    QString error;
    QCOMPARE(formatter.getObjectValue(&parsed, text, &error), ok);
    // An error text must be there exactly when the parse fails.
    QCOMPARE(error.isEmpty(), ok);
    // The value is compared only after a success. QVariant compares numbers across numeric types,
    // so a double 12.0 equals the integer 12 in the row.
    if (ok)
        QCOMPARE(parsed, value);
}

void tst_UnitNumberFormatter::attributedUnit_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QList<qsizetype>>("runLengths");
    QTest::addColumn<bool>("lastIsDisabled");
    // The number 42 takes a run of 2 and " px" a run of 3. Without a unit, in the next row, no
    // empty run may follow the number.
    QTest::newRow("unit") << " px" << QList<qsizetype> { 2, 3 } << true;
    QTest::newRow("no unit") << "" << QList<qsizetype> { 2 } << false;
}

void tst_UnitNumberFormatter::attributedUnit()
{
    QFETCH(QString, unit);
    QFETCH(QList<qsizetype>, runLengths);
    PZUnitNumberFormatter formatter;
    formatter.setUnit(unit);
    const QVariantMap defaults { { QStringLiteral("NSFont"), QStringLiteral("System") } };
    const platform::AttributedString text = formatter.attributedStringForObjectValue(42, defaults);
    QCOMPARE(text.string, QStringLiteral("42") + unit);
    QList<qsizetype> lengths;
    // The default attributes must reach the number and the unit alike, so the font is checked in
    // each run.
    for (const auto &run : text.runs) {
        lengths << run.length;
        QCOMPARE(
            run.attributes.value(QStringLiteral("NSFont")), QVariant(QStringLiteral("System")));
    }
    // Must come before the calls of last() and first() below, which need at least one run: a
    // mismatch leaves the test here.
    QCOMPARE(lengths, runLengths);
    // Without a unit the last run is the number itself, and then no colour is expected.
    const QVariant colour = text.runs.last().attributes.value(strings::ForegroundColorAttribute);
    QTEST(colour.isValid(), "lastIsDisabled");
    if (colour.isValid())
        QCOMPARE(
            colour.value<platform::Color>().colorName, QStringLiteral("disabledControlTextColor"));
    // Only the unit is dimmed; the number's run gets no colour beyond the defaults passed in.
    QVERIFY(!text.runs.first().attributes.contains(strings::ForegroundColorAttribute));
}

// Numbers a target may report: each shows as a number, in every locale, whatever its size.
void tst_UnitNumberFormatter::extremeNumbers_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("display");
    // 309 digits: a 1 and 308 zeros, not the longer string of exact digits that the binary value
    // of 1e308 has.
    const QString huge = QStringLiteral("1") + QString(308, u'0');
    // The same 309 digits in groups of three: "100" and 102 groups of ",000", as 3 + 102 * 3 =
    // 309.
    const QString grouped = QStringLiteral("100") + QStringLiteral(",000").repeated(102);
    for (const char *locale : { "en_US", "en_US_POSIX" }) {
        // Adds a row with its locale column already filled and returns it, so the caller streams
        // only style, value and display. The locale in the row's name keeps the names of the two
        // rounds apart.
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::addRow("%s, %s", locale, name) << QString::fromLatin1(locale);
        };
        row("-inf") << int(Style::NoStyle) << -qInf() << QStringLiteral("-\u221e px");
        row("inf") << int(Style::DecimalStyle) << qInf() << QStringLiteral("\u221e px");
        row("NaN") << int(Style::NoStyle) << qQNaN() << QStringLiteral("NaN px");
        // The sign of a NaN is not shown.
        row("-NaN") << int(Style::NoStyle) << -qQNaN() << QStringLiteral("NaN px");
        row("1e308") << int(Style::NoStyle) << 1e308 << huge + QStringLiteral(" px");
        // The POSIX locale groups no digits.
        row("1e308 grouped") << int(Style::DecimalStyle) << 1e308
                             << (qstrcmp(locale, "en_US") == 0 ? grouped : huge)
                + QStringLiteral(" px");
        row("-1e308") << int(Style::NoStyle) << -1e308 << u'-' + huge + QStringLiteral(" px");
    }
}

void tst_UnitNumberFormatter::extremeNumbers()
{
    QFETCH(QString, locale);
    QFETCH(int, style);
    QFETCH(double, value);
    PZUnitNumberFormatter formatter(Style(style), locale);
    formatter.setUnit(QStringLiteral(" px"));
    QTEST(formatter.stringForObjectValue(value), "display");
}

} // namespace

QTEST_MAIN(tst_UnitNumberFormatter)
#include "tst_unitnumberformatter.moc"
