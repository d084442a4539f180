#include "platform/value.h"
#include "platform/valuetypes.h"

#include <QTest>

using namespace platform;

class ValueTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void equality_data();
    void equality();
    void markersAreDistinct();
    void geometryText();
};

void ValueTest::equality_data()
{
    QTest::addColumn<QVariant>("a");
    QTest::addColumn<QVariant>("b");
    QTest::addColumn<bool>("equal");

    QTest::newRow("int and double") << QVariant(1) << QVariant(1.0) << true;
    QTest::newRow("bool and int") << QVariant(true) << QVariant(1) << true;
    QTest::newRow("false and zero double") << QVariant(false) << QVariant(0.0) << true;
    QTest::newRow("int64 and uint64") << QVariant(qint64(7)) << QVariant(quint64(7)) << true;
    QTest::newRow("negative and uint64 max")
        << QVariant(qint64(-1)) << QVariant(std::numeric_limits<quint64>::max()) << false;
    QTest::newRow("fraction and int") << QVariant(1.5) << QVariant(1) << false;
    QTest::newRow("number and string") << QVariant(1) << QVariant(QStringLiteral("1")) << false;
    QTest::newRow("nil and nil") << QVariant() << QVariant() << true;
    QTest::newRow("nil and null") << QVariant() << nullObject() << false;
    QTest::newRow("null and null") << nullObject() << nullObject() << true;
    QTest::newRow("strings") << QVariant(QStringLiteral("a")) << QVariant(QStringLiteral("a")) << true;
    QTest::newRow("data") << QVariant(QByteArray("x")) << QVariant(QByteArray("y")) << false;
    QTest::newRow("arrays across number kinds")
        << QVariant(QVariantList{1, true}) << QVariant(QVariantList{1.0, 1}) << true;
    QTest::newRow("dictionaries")
        << QVariant(QVariantMap{{QStringLiteral("k"), 2}})
        << QVariant(QVariantMap{{QStringLiteral("k"), 2.0}}) << true;
    QTest::newRow("dictionaries with other values")
        << QVariant(QVariantMap{{QStringLiteral("k"), 2}})
        << QVariant(QVariantMap{{QStringLiteral("k"), 3}}) << false;
    QTest::newRow("colours")
        << QVariant::fromValue(Color::rgb(1, 0, 0)) << QVariant::fromValue(Color::rgb(1, 0, 0)) << true;
    QTest::newRow("colour components zero and negative zero")
        << QVariant::fromValue(Color::rgb(-0.0, 0, 0)) << QVariant::fromValue(Color::rgb(0, 0, 0))
        << true;
    QTest::newRow("colour spaces differ")
        << QVariant::fromValue(Color::rgb(1, 0, 0, 1, Color::DeviceRGB))
        << QVariant::fromValue(Color::rgb(1, 0, 0)) << false;
    QTest::newRow("fonts") << QVariant::fromValue(Font{QStringLiteral("Helvetica"), 12})
                           << QVariant::fromValue(Font{QStringLiteral("Helvetica"), 13}) << false;
    QTest::newRow("rects") << QVariant::fromValue(Rect{{1, 2}, {3, 4}})
                           << QVariant::fromValue(Rect{{1, 2}, {3, 4}}) << true;
}

void ValueTest::equality()
{
    QFETCH(QVariant, a);
    QFETCH(QVariant, b);
    QFETCH(bool, equal);
    QCOMPARE(isEqual(a, b), equal);
    QCOMPARE(isEqual(b, a), equal);
}

void ValueTest::markersAreDistinct()
{
    const QVariantList markers{noSelectionMarker(), multipleValuesMarker(), notApplicableMarker()};
    for (qsizetype i = 0; i < markers.size(); ++i) {
        QVERIFY(isMarker(markers[i]));
        for (qsizetype j = 0; j < markers.size(); ++j)
            QCOMPARE(isEqual(markers[i], markers[j]), i == j);
    }
    QVERIFY(!isMarker(nullObject()));
    QVERIFY(!isMarker(QVariant()));
}

void ValueTest::geometryText()
{
    Rect rect;
    QVERIFY(parse(QStringLiteral("{{1, 2.5}, {30, -4}}"), &rect));
    QVERIFY(rect == (Rect{{1, 2.5}, {30, -4}}));
    QCOMPARE(toString(rect), QStringLiteral("{{1, 2.5}, {30, -4}}"));
    Point point;
    QVERIFY(!parse(QStringLiteral("{1}"), &point));
}

QTEST_GUILESS_MAIN(ValueTest)
#include "tst_value.moc"
