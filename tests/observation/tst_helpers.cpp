/*
 * Checks three small helpers that need no event loop: removing and filtering list elements,
 * deriving a colour from an address, and printing a widget tree as text. Expected results are
 * written out in full, so a change of element order, byte order or text layout makes a test fail.
 */
#include "observation/arrayadditions.h"
#include "observation/referencecolor.h"
#include "observation/widgetdescription.h"
#include "platform/value.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace {

class tst_Helpers : public QObject
{
    Q_OBJECT

private slots:
    void arrayByRemovingObject_data();
    void arrayByRemovingObject();
    void filterKeepsOrder();
    void referenceColour();
    void widgetTreeDescription();
};

void tst_Helpers::arrayByRemovingObject_data()
{
    // Static because the rows store pointers to these objects and are used after this function has
    // returned.
    static QObject a, b;
    QTest::addColumn<QVariantList>("array");
    QTest::addColumn<QVariant>("object");
    QTest::addColumn<QVariantList>("expected");
    QTest::newRow("every occurrence")
        << QVariantList { 1, 2, 1, 3 } << QVariant(1) << QVariantList { 2, 3 };
    // The int 2 matches the double 2.0, so numbers compare by value and not by type; 1 and true
    // stay.
    QTest::newRow("numbers across kinds")
        << QVariantList { 1, 2.0, true } << QVariant(2) << QVariantList { 1, true };
    QTest::newRow("strings by content")
        << QVariantList { "a", "b" } << QVariant("a") << QVariantList { "b" };
    // Both are plain objects without any difference in content, so identity alone can tell them
    // apart.
    QTest::newRow("objects by identity")
        << QVariantList { platform::fromObject(&a), platform::fromObject(&b) }
        << platform::fromObject(&a) << QVariantList { platform::fromObject(&b) };
    QTest::newRow("absent object") << QVariantList { 1, 2 } << QVariant(5) << QVariantList { 1, 2 };
    QTest::newRow("empty") << QVariantList {} << QVariant(5) << QVariantList {};
}

void tst_Helpers::arrayByRemovingObject()
{
    QFETCH(QVariantList, array);
    QFETCH(QVariant, object);
    QFETCH(QVariantList, expected);
    const QVariantList result = PZArrayAdditions::arrayByRemovingObject(array, object);
    // Compared first, since a failure returns here and keeps the loop below within the expected
    // list.
    QCOMPARE(result.size(), expected.size());
    for (qsizetype i = 0; i < result.size(); ++i)
        QVERIFY(platform::isEqual(result.at(i), expected.at(i)));
}

void tst_Helpers::filterKeepsOrder()
{
    const QVariantList odd = PZArrayAdditions::filter(
        QVariantList { 1, 2, 3, 4, 5 }, [](const QVariant &v) { return v.toInt() % 2 == 1; });
    QCOMPARE(odd, (QVariantList { 1, 3, 5 }));
}

void tst_Helpers::referenceColour()
{
    // Just a number in pointer form; it is never dereferenced here.
    const auto address = reinterpret_cast<const void *>(quintptr(0x12345678));
    const platform::Color colour = PZColorForReference(address, 0.5);
    QCOMPARE(colour.space, platform::Color::CalibratedRGB);
    // The lowest byte becomes the first component: 0x78 is 120, and 120 / 255 is about 0.47. Then
    // come 0x56 and 0x34, and the second argument is the last component; the top byte 0x12 does
    // not appear.
    QCOMPARE(colour.components, (QList<double> { 0x78 / 255.0, 0x56 / 255.0, 0x34 / 255.0, 0.5 }));
    QObject object;
    QCOMPARE(PZColorForReference(&object), PZColorForReference(&object));
}

void tst_Helpers::widgetTreeDescription()
{
    QWidget window;
    window.resize(300, 200);
    // Declared after its parent window, so it is destroyed first and detaches itself; the window
    // then does not delete it a second time.
    QWidget root(&window);
    root.setObjectName("root");
    root.setGeometry(5, 6, 200, 100);
    auto *label = new QLabel(&root);
    label->setObjectName("title");
    label->setGeometry(10, 20, 30, 40);
    auto *inner = new QWidget(&root);
    inner->setGeometry(1, 2, 3, 4);
    new QWidget(inner);
    // Hidden explicitly before the window is shown, so that show() passes it over. Its child was
    // not hidden by name but is printed as hidden too.
    inner->hide();
    window.show();
    // Depth adds two spaces per level, a widget without an object name gets no quotes, and the
    // last line also ends in a newline. The 100 x 30 is Qt's initial size for a child widget
    // without a geometry.
    QCOMPARE(PZWidgetTreeDescription(&root),
        QStringLiteral("QWidget 'root' (5, 6, 200 x 100)\n"
                       "  QLabel 'title' (10, 20, 30 x 40)\n"
                       "  QWidget (1, 2, 3 x 4) hidden\n"
                       "    QWidget (0, 0, 100 x 30) hidden\n"));
    QCOMPARE(PZWidgetTreeDescription(nullptr), QString());
}

} // namespace

QTEST_MAIN(tst_Helpers)
#include "tst_helpers.moc"
