#include "uikit/bar.h"
#include "uikit/lines.h"
#include "uikit/separator.h"

#include <QApplication>
#include <QTest>

class tst_Lines : public QObject
{
    Q_OBJECT

private slots:
    void lineGreyFollowsActivity();
    void separatorWithoutWindowCountsAsActive();
    void barAndSeparatorFollowTheKeyWindow();
};

void tst_Lines::lineGreyFollowsActivity()
{
    QCOMPARE(lines::lineColor(true), QColor::fromRgbF(0.416f, 0.416f, 0.416f));
    QCOMPARE(lines::lineColor(false), QColor::fromRgbF(0.651f, 0.651f, 0.651f));
}

void tst_Lines::separatorWithoutWindowCountsAsActive()
{
    PZSeparator separator;
    QVERIFY(separator.isActive());
}

void tst_Lines::barAndSeparatorFollowTheKeyWindow()
{
    QWidget window;
    auto *bar = new PZBar(&window);
    auto *separator = new PZSeparator(&window);
    QVERIFY(!bar->isActive());
    QVERIFY(!separator->isActive());
    window.show();
    QApplication::setActiveWindow(&window);
    QTRY_VERIFY(bar->isActive());
    QVERIFY(separator->isActive());
}

QTEST_MAIN(tst_Lines)
#include "tst_lines.moc"
