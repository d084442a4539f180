#include "uikit/pathcontrol.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace {

QList<PZPathMenuEntry> siblings(int checked)
{
    QList<PZPathMenuEntry> entries;
    for (int i = 0; i < 4; ++i)
        entries.append({ QStringLiteral("Sibling %1").arg(i), QIcon(), i == checked, i });
    return entries;
}

QStringList titles(const QMenu *menu)
{
    QStringList result;
    for (const QAction *action : menu->actions())
        result.append(action->text());
    return result;
}

} // namespace

class tst_PathControl : public QObject
{
    Q_OBJECT

private slots:
    void menuListsSiblingsAndOpensOnChecked_data();
    void menuListsSiblingsAndOpensOnChecked();
    void submenusAreBuiltWhenOpened();
    void clickPopsUpThatComponentsMenu();
    void clickBesideComponentsOpensNothing();
    void clickWithoutMenuSendsTheAction();
};

void tst_PathControl::menuListsSiblingsAndOpensOnChecked_data()
{
    QTest::addColumn<int>("checked");
    QTest::addColumn<QString>("positionedOn");
    QTest::newRow("third checked") << 2 << "Sibling 2";
    QTest::newRow("none checked: the first") << -1 << "Sibling 0";
}

void tst_PathControl::menuListsSiblingsAndOpensOnChecked()
{
    QFETCH(int, checked);
    QFETCH(QString, positionedOn);
    PZPathControl control;
    control.setComponents(
        { { QStringLiteral("Window"), QIcon(), [checked] { return siblings(checked); } },
            { QStringLiteral("Leaf"), QIcon(), {} } });
    std::unique_ptr<QMenu> menu(control.menuForComponent(0));
    QVERIFY(menu);
    QCOMPARE(
        titles(menu.get()), QStringList({ "Sibling 0", "Sibling 1", "Sibling 2", "Sibling 3" }));
    QCOMPARE(PZPathControl::positioningAction(menu.get())->text(), positionedOn);
    QVERIFY(!control.menuForComponent(1));

    QSignalSpy chosen(&control, &PZPathControl::entryChosen);
    menu->actions().at(3)->trigger();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first(), QVariant(3));
}

void tst_PathControl::submenusAreBuiltWhenOpened()
{
    int asked = 0;
    PZPathControl control;
    PZPathMenuEntry parent { QStringLiteral("Content View"), QIcon(), true, 0, [&asked] {
                                ++asked;
                                return siblings(-1);
                            } };
    control.setComponents(
        { { QStringLiteral("View"), QIcon(), [parent] { return QList { parent }; } } });
    std::unique_ptr<QMenu> menu(control.menuForComponent(0));
    QMenu *submenu = menu->actions().first()->menu();
    QVERIFY(submenu);
    QCOMPARE(asked, 0);
    QVERIFY(submenu->isEmpty());
    emit submenu->aboutToShow();
    QCOMPARE(asked, 1);
    QCOMPARE(submenu->actions().size(), 4);
    emit submenu->aboutToShow();
    QCOMPARE(asked, 1);
}

void tst_PathControl::clickPopsUpThatComponentsMenu()
{
    PZPathControl control;
    control.setComponents({ { QStringLiteral("Application"), QIcon(), [] { return siblings(1); } },
        { QStringLiteral("Window"), QIcon(), [] { return siblings(3); } } });
    control.resize(400, 22);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    QTest::mouseClick(&control, Qt::LeftButton, {}, control.componentRect(1).center());
    QMenu *menu = control.openMenu();
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(PZPathControl::positioningAction(menu)->text(), QStringLiteral("Sibling 3"));
    menu->close();
}

void tst_PathControl::clickBesideComponentsOpensNothing()
{
    PZPathControl control;
    control.setComponents(
        { { QStringLiteral("Application"), QIcon(), [] { return siblings(0); } } });
    control.resize(400, 22);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(390, 10));
    QVERIFY(!control.openMenu());
    QTest::mouseClick(&control, Qt::RightButton, {}, control.componentRect(0).center());
    QVERIFY(!control.openMenu());
}

void tst_PathControl::clickWithoutMenuSendsTheAction()
{
    PZPathControl control;
    control.setComponents({ { QStringLiteral("Application"), QIcon(), [] { return siblings(2); } },
        { QStringLiteral("Window"), QIcon(), [] { return QList<PZPathMenuEntry>(); } } });
    control.resize(400, 22);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    QSignalSpy clicked(&control, &PZPathControl::componentClicked);
    QTest::mouseClick(&control, Qt::LeftButton, {}, control.componentRect(1).center());
    QVERIFY(!control.openMenu());
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 1);
    QCOMPARE(control.clickedComponent(), 1);
    // A component with a menu opens it and sends nothing.
    QTest::mouseClick(&control, Qt::LeftButton, {}, control.componentRect(0).center());
    QVERIFY(control.openMenu());
    QCOMPARE(clicked.size(), 1);
    control.openMenu()->close();
}

QTEST_MAIN(tst_PathControl)
#include "tst_pathcontrol.moc"
