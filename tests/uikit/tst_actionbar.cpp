#include "uikit/actionbar.h"
#include "uikit/actionbaritem.h"
#include "uikit/separator.h"
#include "uikit/view.h"

#include "objectmodel/responder.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A focusable view that handles "delete:" and counts what it received.
class Deleter : public PZView
{
public:
    Deleter()
    {
        setFocusPolicy(Qt::StrongFocus);
        setAction(QStringLiteral("delete:"), [this](QObject *) { ++deleted; });
    }
    int deleted = 0;
};

// A responder outside the chain that takes "delete:" and validates it as told.
class Target : public QObject, public platform::Responder
{
public:
    Target()
    {
        setAction(QStringLiteral("delete:"), [this](QObject *) { ++deleted; });
    }
    bool validateAction(const QString &, QObject *) const override { return valid; }
    bool valid = true;
    int deleted = 0;
};

struct Fixture
{
    Fixture()
    {
        auto *layout = new QVBoxLayout(&window);
        bar = new PZActionBar;
        deleter = new Deleter;
        other = new QLineEdit;
        layout->addWidget(bar);
        layout->addWidget(deleter);
        layout->addWidget(other);
        remove.setAction(QStringLiteral("delete:"));
        remove.setTitle(QStringLiteral("Remove"));
        bar->setItems({ &remove, &separator, &more });
        window.show();
        window.activateWindow();
    }

    QToolButton *button(PZActionBarItem *item) const
    {
        return qobject_cast<QToolButton *>(bar->controlForItem(item));
    }

    QWidget window;
    PZActionBarItem remove;
    PZActionBarItem separator { PZActionBarItem::Separator };
    PZActionBarItem more { PZActionBarItem::PullDown };
    PZActionBar *bar;
    Deleter *deleter;
    QLineEdit *other;
};

} // namespace

class tst_ActionBar : public QObject
{
    Q_OBJECT

private slots:
    void enabledFollowsTheFirstResponder();
    void clickSendsTheActionAlongTheChain();
    void itemWithATargetAsksTheTarget();
    void itemChangesShowAtOnce();
    void separatorsAndPullDowns();
};

void tst_ActionBar::enabledFollowsTheFirstResponder()
{
    Fixture fixture;
    QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
    fixture.deleter->setFocus();
    QTRY_VERIFY(fixture.button(&fixture.remove)->isEnabled());
    fixture.other->setFocus();
    QTRY_VERIFY(!fixture.button(&fixture.remove)->isEnabled());
    fixture.deleter->setFocus();
    QTRY_VERIFY(fixture.button(&fixture.remove)->isEnabled());
    // An item switched off stays off whatever the chain says.
    fixture.remove.setEnabled(false);
    QVERIFY(!fixture.button(&fixture.remove)->isEnabled());
}

void tst_ActionBar::clickSendsTheActionAlongTheChain()
{
    Fixture fixture;
    QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
    fixture.deleter->setFocus();
    QTRY_VERIFY(fixture.button(&fixture.remove)->isEnabled());
    QTest::mouseClick(fixture.button(&fixture.remove), Qt::LeftButton);
    QCOMPARE(fixture.deleter->deleted, 1);
}

// An item with a target is validated and sent by the target alone, whatever the chain says.
void tst_ActionBar::itemWithATargetAsksTheTarget()
{
    Fixture fixture;
    QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
    Target target;
    target.valid = false;
    fixture.remove.setTarget(&target);
    // The chain takes "delete:" here, the target refuses it.
    fixture.deleter->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), fixture.deleter);
    fixture.bar->validateItems();
    QVERIFY(!fixture.button(&fixture.remove)->isEnabled());
    // No one in the chain takes it there, the target does.
    target.valid = true;
    fixture.other->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), fixture.other);
    fixture.bar->validateItems();
    QVERIFY(fixture.button(&fixture.remove)->isEnabled());
    QTest::mouseClick(fixture.button(&fixture.remove), Qt::LeftButton);
    QCOMPARE(target.deleted, 1);
    QCOMPARE(fixture.deleter->deleted, 0);
}

void tst_ActionBar::itemChangesShowAtOnce()
{
    Fixture fixture;
    fixture.remove.setTitle(QStringLiteral("Delete"));
    QCOMPARE(fixture.button(&fixture.remove)->text(), QStringLiteral("Delete"));
    fixture.remove.setToolTip(QStringLiteral("Deletes the selection"));
    QCOMPARE(fixture.button(&fixture.remove)->toolTip(), QStringLiteral("Deletes the selection"));
}

void tst_ActionBar::separatorsAndPullDowns()
{
    Fixture fixture;
    QVERIFY(qobject_cast<PZSeparator *>(fixture.bar->controlForItem(&fixture.separator)));
    QMenu source;
    source.addAction(QStringLiteral("Add Row"));
    source.addAction(QStringLiteral("Add Column"));
    fixture.more.setMenu(&source);
    QToolButton *pullDown = fixture.button(&fixture.more);
    QCOMPARE(pullDown->popupMode(), QToolButton::InstantPopup);
    emit pullDown->menu()->aboutToShow();
    QCOMPARE(pullDown->menu()->actions(), source.actions());
    QVERIFY(pullDown->menu() != &source);
}

QTEST_MAIN(tst_ActionBar)
#include "tst_actionbar.moc"
