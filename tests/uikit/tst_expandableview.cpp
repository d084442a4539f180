/*
 * Drives PZExpandableView through mouse clicks and direct calls, and checks the body's visibility,
 * the header's state and title, and the height the stack asks for. Each test builds a Fixture,
 * whose constructor sets delegate, title and geometry before the window is shown. Showing the
 * window matters: until then the view only stores what it is told, so most tests show it before
 * they check. The delegate records its calls, which tells a user's click from a change made in
 * code.
 */
#include "platform/assertion.h"
#include "support/testkit/assertionfailure.h"
#include "uikit/disclosuretriangle.h"
#include "uikit/expandableview.h"
#include "uikit/separator.h"

#include <QLabel>
#include <QTest>

namespace {

class Body : public QWidget
{
public:
    QSize sizeHint() const override { return QSize(100, 40); }
};

class Delegate : public PZExpandableViewDelegate
{
public:
    QList<bool> calls;
    void expandableViewDidExpand(PZExpandableView *, bool expanded) override
    {
        calls.append(expanded);
    }
};

struct Fixture
{
    QWidget window;
    // Members are built in the order written: the view needs both the window, its parent, and the
    // body. Destruction runs backwards, so the delegate goes before the window that owns the view.
    Body *body = new Body;
    PZExpandableView *view = new PZExpandableView(body, &window);
    Delegate delegate;

    Fixture()
    {
        view->setDelegate(&delegate);
        view->setTitle(QStringLiteral("Layout"));
        view->setGeometry(0, 0, 200, view->sizeHint().height());
    }
    // Asks the layout for its preferred height, which changes on collapse even though the view's
    // own geometry stays fixed.
    int height() const { return view->stackLayout()->sizeHint().height(); }
};

class tst_ExpandableView : public QObject
{
    Q_OBJECT

private slots:
    void installShowsBodyAndTitle();
    void clickCollapsesAndExpands();
    void expandedInCodeTellsNoDelegate();
    void destroyedDelegateIsNotCalled();
    void uninstalledViewOnlyStores();
    void nilTitleAndMissingBody();
    void narrowHeaderElidesTitle();
};

void tst_ExpandableView::installShowsBodyAndTitle()
{
    Fixture fixture;
    fixture.window.show();
    QVERIFY(fixture.body->isVisibleTo(fixture.view));
    QVERIFY(fixture.view->header()->isExpanded());
    QCOMPARE(fixture.view->header()->nameField()->text(), QStringLiteral("Layout"));
    // The body contributes its size hint of 40 and its separator 1; collapsing takes both away and
    // leaves 18 + 1.
    QCOMPARE(fixture.height(), 18 + 1 + 40 + 1);
}

void tst_ExpandableView::clickCollapsesAndExpands()
{
    Fixture fixture;
    fixture.window.show();
    QTest::mouseClick(fixture.view->header()->disclosureTriangle(), Qt::LeftButton);
    QVERIFY(!fixture.view->isExpanded());
    QVERIFY(fixture.body->isHidden());
    QVERIFY(fixture.view->bodySeparator()->isHidden());
    QVERIFY(!fixture.view->header()->disclosureTriangle()->isChecked());
    QCOMPARE(fixture.height(), 18 + 1);
    // The middle of a header 200 wide and 18 high, so the header itself toggles, not just the
    // triangle.
    QTest::mouseClick(fixture.view->header(), Qt::LeftButton, {}, QPoint(100, 9));
    QVERIFY(fixture.view->isExpanded());
    QVERIFY(!fixture.body->isHidden());
    QCOMPARE(fixture.height(), 18 + 1 + 40 + 1);
    QCOMPARE(fixture.delegate.calls, QList<bool>({ false, true }));
}

void tst_ExpandableView::destroyedDelegateIsNotCalled()
{
    Fixture fixture;
    auto *gone = new Delegate;
    // Replaces the fixture's delegate, which must therefore hear nothing from the click below.
    fixture.view->setDelegate(gone);
    fixture.window.show();
    delete gone;
    QVERIFY(!fixture.view->delegate());
    QTest::mouseClick(fixture.view->header()->disclosureTriangle(), Qt::LeftButton);
    QVERIFY(!fixture.view->isExpanded());
    QVERIFY(fixture.delegate.calls.isEmpty());
}

void tst_ExpandableView::expandedInCodeTellsNoDelegate()
{
    Fixture fixture;
    fixture.window.show();
    fixture.view->setExpanded(false);
    QVERIFY(fixture.body->isHidden());
    QVERIFY(!fixture.view->header()->isExpanded());
    QVERIFY(fixture.delegate.calls.isEmpty());
}

void tst_ExpandableView::uninstalledViewOnlyStores()
{
    Fixture fixture;
    fixture.view->setExpanded(false);
    fixture.view->setTitle(QStringLiteral("Later"));
    QVERIFY(!fixture.body->isHidden());
    // Even the title set by the fixture has not reached the header yet.
    QVERIFY(fixture.view->header()->title().isEmpty());
    fixture.window.show();
    QVERIFY(fixture.body->isHidden());
    QCOMPARE(fixture.view->header()->title(), QStringLiteral("Later"));
}

void tst_ExpandableView::nilTitleAndMissingBody()
{
    Fixture fixture;
    fixture.view->setTitle(QString());
    fixture.window.show();
    QCOMPARE(fixture.view->header()->nameField()->text(), QString());
    const QString failure = testkit::assertionFailureOf([&] { PZExpandableView missing(nullptr); });
    QCOMPARE(failure, QStringLiteral("Invalid parameter not satisfying: bodyView"));
}

void tst_ExpandableView::narrowHeaderElidesTitle()
{
    Fixture fixture;
    fixture.view->setTitle(QStringLiteral("A rather long inspector title"));
    fixture.view->setGeometry(0, 0, 80, 60);
    fixture.window.show();
    // The elided text depends on the laid-out width, so wait for that before reading it.
    QTRY_COMPARE(fixture.view->header()->width(), 80);
    const QString shown = fixture.view->header()->nameField()->text();
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
    QCOMPARE(fixture.view->header()->height(), 18);
}

} // namespace

QTEST_MAIN(tst_ExpandableView)
#include "tst_expandableview.moc"
