/*
 * Table-driven checks of the functions that read an index, process identifier, scale or list of
 * texts from a loosely typed value, and that pick an application identifier. The slot ending in
 * _data fills the rows, and Qt Test runs the slot of the same name once per row. The reading
 * functions return an optional that is empty when the input is refused, so the rows concentrate on
 * edges: sign, fractions, range limits and types that QVariant would otherwise convert without
 * complaint.
 */
#include "wire/fields.h"

#include <QTest>

#include <limits>

namespace {

class FieldsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void componentIndexOfValue_data();
    void componentIndexOfValue();
    void componentIndexOfKey_data();
    void componentIndexOfKey();
    void processIdentifier_data();
    void processIdentifier();
    void imageScale_data();
    void imageScale();
    void textList_data();
    void textList();
    void applicationIdentifier_data();
    void applicationIdentifier();
};

// An index may come as any numeric type as long as it is whole, not negative and fits 64 unsigned
// bits. Booleans and text are refused although QVariant itself would convert them, true to 1 and
// "3" to 3.
void FieldsTest::componentIndexOfValue_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<quint64>("index");

    QTest::newRow("int") << QVariant(7) << true << quint64(7);
    QTest::newRow("zero") << QVariant(0) << true << quint64(0);
    QTest::newRow("negative int") << QVariant(-1) << false << quint64(0);
    // Converting to unsigned before looking at the sign would turn -5 into 18446744073709551611, a
    // value that looks valid.
    QTest::newRow("negative long long") << QVariant(qlonglong(-5)) << false << quint64(0);
    QTest::newRow("largest unsigned") << QVariant(std::numeric_limits<quint64>::max()) << true
                                      << std::numeric_limits<quint64>::max();
    QTest::newRow("whole double") << QVariant(42.0) << true << quint64(42);
    QTest::newRow("whole float") << QVariant(3.0f) << true << quint64(3);
    QTest::newRow("fractional double") << QVariant(1.5) << false << quint64(0);
    QTest::newRow("negative double") << QVariant(-2.0) << false << quint64(0);
    // The first double out of range. The largest quint64, 2^64 - 1, has no exact double and rounds
    // up to this very value, so a limit check made in doubles has to exclude its upper end.
    QTest::newRow("double of 2^64") << QVariant(18446744073709551616.0) << false << quint64(0);
    QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << false
                              << quint64(0);
    // NaN makes every ordered comparison false, so a test that only looks for values below or
    // above a limit would miss it.
    QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN()) << false
                                  << quint64(0);
    QTest::newRow("boolean") << QVariant(true) << false << quint64(0);
    QTest::newRow("text of a number") << QVariant(QStringLiteral("3")) << false << quint64(0);
    QTest::newRow("nothing") << QVariant() << false << quint64(0);
    QTest::newRow("list") << QVariant(QVariantList { 1 }) << false << quint64(0);
}

void FieldsTest::componentIndexOfValue()
{
    QFETCH(QVariant, value);
    QFETCH(bool, valid);
    QFETCH(quint64, index);
    const std::optional<quint64> read = wire::componentIndex(value);
    QCOMPARE(read.has_value(), valid);
    // On refused rows the index column is only a filler, and dereferencing an empty optional would
    // be undefined.
    if (valid)
        QCOMPARE(*read, index);
}

// Zero is itself refused, which is why 0 can mark a refusal in the expected column.
void FieldsTest::processIdentifier_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<qint64>("expected"); // 0: refused

    QTest::newRow("int") << QVariant(4242) << qint64(4242);
    QTest::newRow("unsigned 64-bit") << QVariant(quint64(17)) << qint64(17);
    QTest::newRow("whole double") << QVariant(99.0) << qint64(99);
    // The limit is 2^31 - 1, inclusive. The next row is one higher and refused, though it would
    // fit the 64-bit type used here.
    QTest::newRow("largest") << QVariant(qint64(2147483647)) << qint64(2147483647);
    QTest::newRow("past the largest") << QVariant(qint64(2147483648)) << qint64(0);
    QTest::newRow("zero") << QVariant(0) << qint64(0);
    QTest::newRow("negative") << QVariant(-1) << qint64(0);
    QTest::newRow("fractional") << QVariant(12.5) << qint64(0);
    QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN())
                                  << qint64(0);
    QTest::newRow("text") << QVariant(QStringLiteral("4242")) << qint64(0);
    QTest::newRow("boolean") << QVariant(true) << qint64(0);
}

void FieldsTest::processIdentifier()
{
    QFETCH(QVariant, value);
    QFETCH(qint64, expected);
    QCOMPARE(wire::processIdentifier(value).value_or(0), expected);
}

// The accepted range runs from 1/64 to 64 with both ends included, and fractions are fine within
// it. Zero lies outside, so 0 can again stand for a refusal.
void FieldsTest::imageScale_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<double>("expected"); // 0: refused

    QTest::newRow("double") << QVariant(2.0) << 2.0;
    QTest::newRow("fractional") << QVariant(1.25) << 1.25;
    QTest::newRow("integer") << QVariant(qint64(3)) << 3.0;
    // 1/64 is a power of two, so the double is exactly 0.015625 and the row sits on the limit
    // itself, not beside it.
    QTest::newRow("smallest") << QVariant(1.0 / 64) << 1.0 / 64;
    QTest::newRow("largest") << QVariant(64.0) << 64.0;
    QTest::newRow("zero") << QVariant(0.0) << 0.0;
    QTest::newRow("negative") << QVariant(-2.0) << 0.0;
    QTest::newRow("huge") << QVariant(1e9) << 0.0;
    QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN()) << 0.0;
    QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << 0.0;
    QTest::newRow("text") << QVariant(QStringLiteral("2")) << 0.0;
    QTest::newRow("boolean") << QVariant(true) << 0.0;
}

void FieldsTest::imageScale()
{
    QFETCH(QVariant, value);
    QFETCH(double, expected);
    // QCOMPARE allows doubles a small relative difference. Relative to 0.0 that leaves no room, so
    // a refused row matches nothing but 0.0.
    QCOMPARE(wire::imageScale(value).value_or(0.0), expected);
}

// Keys are text, so digits are parsed here, whereas the same digits inside a QVariant value are
// refused.
void FieldsTest::componentIndexOfKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<quint64>("index");

    QTest::newRow("decimal") << QStringLiteral("12") << true << quint64(12);
    QTest::newRow("largest unsigned")
        << QStringLiteral("18446744073709551615") << true << std::numeric_limits<quint64>::max();
    // One more than the largest quint64. It has to be refused and not wrap round to 0, which would
    // name a real index.
    QTest::newRow("past 2^64") << QStringLiteral("18446744073709551616") << false << quint64(0);
    QTest::newRow("negative") << QStringLiteral("-1") << false << quint64(0);
    QTest::newRow("word") << QStringLiteral("root") << false << quint64(0);
    QTest::newRow("empty") << QString() << false << quint64(0);
}

void FieldsTest::componentIndexOfKey()
{
    QFETCH(QString, key);
    QFETCH(bool, valid);
    QFETCH(quint64, index);
    // The QString argument selects the overload for keys; the test of values passes a QVariant to
    // the other one.
    const std::optional<quint64> read = wire::componentIndex(key);
    QCOMPARE(read.has_value(), valid);
    if (valid)
        QCOMPARE(*read, index);
}

// All or nothing: one item that is not text refuses the whole list, with no partial result.
void FieldsTest::textList_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("texts");

    const QString a = QStringLiteral("a");
    QTest::newRow("texts") << QVariant(QVariantList { a, QStringLiteral("b") }) << true
                           << QStringList { a, QStringLiteral("b") };
    // An empty list is a valid answer, an optional holding an empty list, and differs from the
    // empty optional of a refusal.
    QTest::newRow("empty list") << QVariant(QVariantList()) << true << QStringList();
    QTest::newRow("a number among texts")
        << QVariant(QVariantList { a, 1 }) << false << QStringList();
    // QVariant would convert a lone string to a list of one; textList() does not accept it.
    QTest::newRow("text alone") << QVariant(a) << false << QStringList();
    QTest::newRow("nothing") << QVariant() << false << QStringList();
}

void FieldsTest::textList()
{
    QFETCH(QVariant, value);
    QFETCH(bool, valid);
    QFETCH(QStringList, texts);
    const std::optional<QStringList> read = wire::textList(value);
    QCOMPARE(read.has_value(), valid);
    if (valid)
        QCOMPARE(*read, texts);
}

// The desktop file name takes precedence, less a ".desktop" suffix. Without one, the last part of
// the executable path is used: /usr/bin/sample gives "sample".
void FieldsTest::applicationIdentifier_data()
{
    QTest::addColumn<QString>("desktopFileName");
    QTest::addColumn<QString>("executablePath");
    QTest::addColumn<QString>("identifier");

    const QString executable = QStringLiteral("/usr/bin/sample");
    QTest::newRow("desktop-file id") << QStringLiteral("org.example.Sample") << executable
                                     << QStringLiteral("org.example.Sample");
    QTest::newRow("desktop-file name with its suffix") << QStringLiteral(
        "org.example.Sample.desktop") << executable << QStringLiteral("org.example.Sample");
    QTest::newRow("no desktop file") << QString() << executable << QStringLiteral("sample");
    // Removing the suffix leaves nothing, so this counts as having no desktop file name and falls
    // back to the executable.
    QTest::newRow("the suffix alone")
        << QStringLiteral(".desktop") << executable << QStringLiteral("sample");
}

void FieldsTest::applicationIdentifier()
{
    QFETCH(QString, desktopFileName);
    QFETCH(QString, executablePath);
    QFETCH(QString, identifier);
    QCOMPARE(wire::applicationIdentifier(desktopFileName, executablePath), identifier);
}

} // namespace

// Nothing here needs a display, so the core application object is enough.
QTEST_GUILESS_MAIN(FieldsTest)
#include "tst_fields.moc"
