/*
 * Looks up value transformers by their registered names and runs them forward or in reverse on
 * rows of input. A row of transform_data() names the transformer, the direction, the input and
 * either the expected result or the reason of the exception it must raise. transform() makes the
 * call and compares whichever of the two the row asks for. The rows also pin what happens to nil,
 * to the null object and to the selection markers, which come back unchanged.
 */
#include "observation/transformers.h"
#include "platform/assertion.h"
#include "platform/value.h"

#include <QSet>
#include <QTest>

using platform::ValueTransformer;

namespace {

class tst_Transformers : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the slot with the _data suffix first, then runs the slot of the same name once
    // for each row it added.
    void registeredByName_data();
    void registeredByName();
    void transform_data();
    void transform();
};

void tst_Transformers::registeredByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("reversible");
    // The names are written out here, while transform_data() takes them from the constants, so
    // this test pins the very text under which a transformer is found.
    QTest::newRow("not empty") << QStringLiteral("PZIsNotEmptyTransformerName") << false;
    QTest::newRow("percent") << QStringLiteral("PZPercentValueTransformerName") << true;
    QTest::newRow("pointer") << QStringLiteral("PZPointerToStringTransformerName") << true;
    QTest::newRow("first") << QStringLiteral("PZFirstInArrayTransformerName") << false;
    QTest::newRow("nil or no") << QStringLiteral("PZNilOrNoTransformerName") << false;
}

void tst_Transformers::registeredByName()
{
    QFETCH(QString, name);
    const auto transformer = ValueTransformer::valueTransformer(name);
    // QVERIFY leaves the test on a null transformer, so the next line does not dereference it.
    QVERIFY(transformer);
    QTEST(transformer->allowsReverseTransformation(), "reversible");
}

void tst_Transformers::transform_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QVariant>("expected");
    // Empty where the call must return a value. Where it holds a reason, the expected column is
    // not compared and nil only fills the place.
    QTest::addColumn<QString>("failure");

    // An invalid QVariant stands for nil and is a different input from the null object below, so
    // both get rows.
    const QVariant nil;
    const QVariant null = platform::nullObject();
    const QString notEmpty = PZIsNotEmptyTransformerName;
    const QString percent = PZPercentValueTransformerName;
    const QString pointer = PZPointerToStringTransformerName;
    const QString first = PZFirstInArrayTransformerName;
    const QString nilOrNo = PZNilOrNoTransformerName;

    QTest::newRow("not empty: nil") << notEmpty << false << nil << QVariant(false) << "";
    QTest::newRow("not empty: null") << notEmpty << false << null << QVariant(false) << "";
    QTest::newRow("not empty: empty list")
        << notEmpty << false << QVariant(QVariantList()) << QVariant(false) << "";
    // A QStringList rather than a QVariantList: the element type of a list must not matter.
    QTest::newRow("not empty: list")
        << notEmpty << false << QVariant(QStringList { "a" }) << QVariant(true) << "";
    QTest::newRow("not empty: empty set")
        << notEmpty << false << QVariant::fromValue(QSet<int>()) << QVariant(false) << "";
    QTest::newRow("not empty: dictionary")
        << notEmpty << false << QVariant(QVariantMap { { "k", 1 } }) << QVariant(true) << "";
    QTest::newRow("not empty: text raises") << notEmpty << false << QVariant(QStringLiteral("abc"))
                                            << nil << "Cannot transform value (QString).";
    // A marker is neither empty nor full, so it passes through instead of becoming a bool or
    // raising.
    QTest::newRow("not empty: marker") << notEmpty << false << platform::multipleValuesMarker()
                                       << platform::multipleValuesMarker() << "";

    QTest::newRow("percent: forward") << percent << false << QVariant(0.25) << QVariant(25.0) << "";
    // An integer input still gives a double: 3 becomes 300.0, and the type check in transform()
    // would refuse an integer 300.
    QTest::newRow("percent: integer forward")
        << percent << false << QVariant(3) << QVariant(300.0) << "";
    // Reverse divides by 100, so the integer 25 gives the double 0.25.
    QTest::newRow("percent: reverse") << percent << true << QVariant(25) << QVariant(0.25) << "";
    QTest::newRow("percent: nil") << percent << false << nil << nil << "";
    // The null object comes back as nil, not as itself.
    QTest::newRow("percent: reverse null") << percent << true << null << nil << "";
    QTest::newRow("percent: text raises") << percent << false << QVariant(QStringLiteral("25"))
                                          << nil << "Cannot transform value (QString).";
    QTest::newRow("percent: reverse marker")
        << percent << true << platform::noSelectionMarker() << platform::noSelectionMarker() << "";

    QTest::newRow("pointer: forward")
        << pointer << false << QVariant(4096) << QVariant("0x1000") << "";
    // The value needs 40 bits, so a conversion through a 32-bit integer would lose its upper
    // digits.
    QTest::newRow("pointer: large")
        << pointer << false << QVariant(quint64(0xdeadbeef12ULL)) << QVariant("0xdeadbeef12") << "";
    QTest::newRow("pointer: zero") << pointer << false << QVariant(0) << QVariant("0x0") << "";
    QTest::newRow("pointer: reverse 0x1000")
        << pointer << true << QVariant("0x1000") << QVariant(quint64(4096)) << "";
    // The prefix may be in capitals: 1 * 16 + 15 = 31.
    QTest::newRow("pointer: reverse 0X1F")
        << pointer << true << QVariant("0X1F") << QVariant(quint64(31)) << "";
    // Text without a prefix is still read as hexadecimal, so 1000 means 4096.
    QTest::newRow("pointer: reverse bare")
        << pointer << true << QVariant("1000") << QVariant(quint64(4096)) << "";
    QTest::newRow("pointer: reverse leading spaces")
        << pointer << true << QVariant("  \t1000") << QVariant(quint64(4096)) << "";
    // Reading ends at the first z and keeps what came before it: 15 * 16 + 15 = 255.
    QTest::newRow("pointer: reverse stops at non-digit")
        << pointer << true << QVariant("ffzz") << QVariant(quint64(255)) << "";
    // The text starts with the digit 0, so the result is the number 0. The text xyz below has no
    // digit at its start and gives nil instead.
    QTest::newRow("pointer: reverse 0x without digits")
        << pointer << true << QVariant("0xg") << QVariant(quint64(0)) << "";
    // The text needs more than 64 bits; the result stops at the largest quint64 instead of
    // wrapping round.
    QTest::newRow("pointer: reverse saturates")
        << pointer << true << QVariant("0x1ffffffffffffffff")
        << QVariant(std::numeric_limits<quint64>::max()) << "";
    QTest::newRow("pointer: reverse xyz") << pointer << true << QVariant("xyz") << nil << "";
    QTest::newRow("pointer: reverse empty") << pointer << true << QVariant("") << nil << "";
    // The two directions take different types: forward wants a number and reverse wants text, and
    // each raises on the other's input.
    QTest::newRow("pointer: forward text raises")
        << pointer << false << QVariant("0x10") << nil << "Cannot transform value (QString).";
    QTest::newRow("pointer: reverse number raises")
        << pointer << true << QVariant(16) << nil << "Cannot transform value (int).";
    QTest::newRow("pointer: marker") << pointer << false << platform::notApplicableMarker()
                                     << platform::notApplicableMarker() << "";

    QTest::newRow("first: list") << first << false << QVariant(QVariantList { 2, 3 }) << QVariant(2)
                                 << "";
    QTest::newRow("first: empty list") << first << false << QVariant(QVariantList()) << nil << "";
    QTest::newRow("first: nil") << first << false << nil << nil << "";
    // A dictionary has no first element, so it raises, while an empty list above simply gives nil.
    QTest::newRow("first: dictionary raises")
        << first << false << QVariant(QVariantMap { { "a", 1 } }) << nil
        << "Cannot transform value (QVariantMap).";
    QTest::newRow("first: text raises")
        << first << false << QVariant("ab") << nil << "Cannot transform value (QString).";
    QTest::newRow("first: marker") << first << false << platform::multipleValuesMarker()
                                   << platform::multipleValuesMarker() << "";

    QTest::newRow("nil or no: yes") << nilOrNo << false << QVariant(true) << QVariant(true) << "";
    QTest::newRow("nil or no: no") << nilOrNo << false << QVariant(false) << QVariant(false) << "";
    // Nil and null both become false, so the result for them is a bool like that of the two rows
    // above.
    QTest::newRow("nil or no: nil") << nilOrNo << false << nil << QVariant(false) << "";
    QTest::newRow("nil or no: null") << nilOrNo << false << null << QVariant(false) << "";
    QTest::newRow("nil or no: text raises")
        << nilOrNo << false << QVariant("YES") << nil << "Cannot transform value (QString).";
    QTest::newRow("nil or no: marker")
        << nilOrNo << false << platform::noSelectionMarker() << platform::noSelectionMarker() << "";
}

void tst_Transformers::transform()
{
    QFETCH(QString, name);
    QFETCH(bool, reverse);
    QFETCH(QVariant, input);
    QFETCH(QVariant, expected);
    QFETCH(QString, failure);
    const auto transformer = ValueTransformer::valueTransformer(name);
    QVERIFY(transformer);
    try {
        const QVariant result = reverse ? transformer->reverseTransformedValue(input)
                                        : transformer->transformedValue(input);
        // Reached only when the call did not raise, so a row that names a failure must not get
        // past this line.
        QVERIFY2(failure.isEmpty(), "expected a failure");
        QVERIFY2(platform::isEqual(result, expected), qPrintable(platform::describe(result)));
        // Equal values are not enough: the reverse pointer rows, for instance, must give a
        // quint64.
        QCOMPARE(result.metaType(), expected.metaType());
    } catch (const platform::InternalInconsistency &raised) {
        // An exception in a row without a failure ends here too, and its reason is then compared
        // with an empty string.
        QCOMPARE(raised.reason(), failure);
    }
}

} // namespace

QTEST_MAIN(tst_Transformers)
#include "tst_transformers.moc"
