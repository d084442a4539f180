#include "app/componentcontentcontroller.h"
#include "app/componentoutlinecontroller.h"
#include "app/mainwindowcontroller.h"
#include "app/preferencekeys.h"
#include "apptesting.h"
#include "connection/interface.h"
#include "connection/interfacecomponent.h"
#include "connection/interfaceserver.h"
#include "connection/interfacetreenode.h"
#include "editors/geometryvalues.h"
#include "inspector/imagenamed.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/treeitemmodel.h"
#include "objectmodel/undomanager.h"
#include "platform/userdefaults.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "samplesession.h"
#include "support/testkit/testpaths.h"
#include "uikit/actionbar.h"
#include "uikit/actionbaritem.h"
#include "uikit/bar.h"
#include "uikit/pathcontrol.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <functional>

#include <algorithm>
#include <vector>

namespace {

// Every row the outline shows (children of expanded rows), in display order.
QModelIndexList shownRows(const QTreeView *outline)
{
    QModelIndexList rows;
    const QAbstractItemModel *model = outline->model();
    std::vector<QModelIndex> pending { QModelIndex() };
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        if (parent.isValid())
            rows.append(parent);
        if (parent.isValid() && !outline->isExpanded(parent))
            continue;
        for (int row = model->rowCount(parent) - 1; row >= 0; --row)
            pending.push_back(model->index(row, 0, parent));
    }
    return rows;
}

// Every row of the outline's model, shown or not, in display order.
QModelIndexList allRows(const QAbstractItemModel *model)
{
    QModelIndexList rows;
    std::vector<QModelIndex> pending { QModelIndex() };
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        if (parent.isValid())
            rows.append(parent);
        for (int row = model->rowCount(parent) - 1; row >= 0; --row)
            pending.push_back(model->index(row, 0, parent));
    }
    return rows;
}

QSet<const PZInterfaceTreeNode *> expandedNodes(const PZComponentOutlineController *outline)
{
    QSet<const PZInterfaceTreeNode *> nodes;
    for (const QModelIndex &row : shownRows(outline->outlineView())) {
        if (outline->outlineView()->isExpanded(row))
            nodes.insert(outline->treeNodeAtIndex(row));
    }
    return nodes;
}

// The target list's entry of the server: its text, and its tool tip as a tool tip shows it.
std::pair<QString, QString> targetEntry(const QComboBox *targets, const PZInterfaceServer *server)
{
    for (int row = 0; row < targets->count(); ++row) {
        if (platform::objectValue(targets->itemData(row)) != server)
            continue;
        const QString tip = targets->itemData(row, Qt::ToolTipRole).toString();
        QTextDocument shown;
        if (Qt::mightBeRichText(tip))
            shown.setHtml(tip);
        else
            shown.setPlainText(tip);
        return { targets->itemText(row), shown.toPlainText() };
    }
    return {};
}

// Counts the hide events of the widgets it filters.
class HideCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            ++count;
        return false;
    }
};

// Counts the paints of the widget it filters, and those made while the condition held.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(std::function<bool()> condition)
        : m_condition(std::move(condition))
    { }

    int count = 0;
    int whileCondition = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
            whileCondition += m_condition() ? 1 : 0;
        }
        return false;
    }

private:
    std::function<bool()> m_condition;
};

QStringList titles(const QList<QAction *> &actions)
{
    QStringList texts;
    for (const QAction *action : actions)
        texts.append(action->text());
    return texts;
}

// Where the button that a pick test clicks is.
enum class PickedButton { InTheLastTree, MadeLater, OnTheMainWindow };

// A button the application places on its main window itself, over the central widget: no
// layout of the window holds it.
QPushButton *placeOnTheMainWindow(const QString &title, QMainWindow *window)
{
    auto *button = new QPushButton(title, window);
    button->setGeometry(window->width() - 190, window->height() - 90, 150, 28);
    button->show();
    button->raise();
    return button;
}

// The outline and the content view of the real main window, offscreen, over the sample
// application with the real companion.
class OutlineWithSampleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void expansionAndSelectionSurviveRefreshes();
    void searchShowsThePathToTheMatchAndRestoresExpansion();
    void filterChangesShowEveryRowAndClearingRestores_data();
    void filterChangesShowEveryRowAndClearingRestores();
    void refreshUnderTheFilterShowsNewMatchesWithTheirPaths();
    void rowsOpenATurnAfterTheKeystrokeAndNoneShowClosed();
    void kindFilterAloneKeepsTheRowsOpen();
    void rowWhoseChildrenAKindFilterHidesStaysOpenThroughASearch();
    void kindFiltersAreStoredAndReadBack_data();
    void kindFiltersAreStoredAndReadBack();
    void filterImageShowsWhetherAFilterIsOn_data();
    void filterImageShowsWhetherAFilterIsOn();
    void selectionHiddenByAFilter_data();
    void selectionHiddenByAFilter();
    void pathBarShowsEveryLevelWithSiblingMenus();
    void pickInTheTargetSelectsTheRowAndEndsSelectionMode_data();
    void pickInTheTargetSelectsTheRowAndEndsSelectionMode();
    void hiddenColumnHidesTheLiveWidget();
    void targetTextsShowLiterally();
    void targetsOfOneNameShowTheirProcessIds();
    void eachTargetKeepsItsExpansion();
    void snapshotShowsAtLogicalSizeOverCheckerboard();
    void narrowerSnapshotLeavesNothingOfTheWiderOne();
    void snapshotThatGoesLeavesNoScrollBar();
    void snapshotOfTheSelectionFollowsTheTree();
    void snapshotStaysThroughEditsUndoAndRedo();
    void snapshotStaysWhenAnEditGrowsTheWindow();
    void pathBarFollowsTitleEdits();
    void titlesReadAsTheTargetDrawsThem();
    void searchFindsAWidgetPlacedOnTheMainWindow();
    void disconnectedLocalTargetStaysListed();
    void columnBarsAreActionBars();

private:
    PZComponentOutlineController *outline() const
    {
        return m_session.controller()->componentOutlineController();
    }
    PZComponentContentController *content() const
    {
        return m_session.controller()->componentContentController();
    }
    PZInterfaceTreeNode *pushButton() const
    {
        return m_session.nodeWithTitle(QStringLiteral("NSButton"), QStringLiteral("Push Me"));
    }
    void selectRow(PZInterfaceTreeNode *node);
    // The sample's window, selected with its snapshot shown; the view's hides are counted from
    // then on.
    PZInterfaceTreeNode *windowSelectedWithItsSnapshot(HideCounter &hides)
    {
        PZInterfaceTreeNode *window
            = m_session.nodeWithTitle(QStringLiteral("NSWindow"), QStringLiteral("Ocellan Sample"));
        if (!window)
            return nullptr;
        selectRow(window);
        if (!QTest::qWaitFor([this] { return content()->imageView()->isVisible(); }))
            return nullptr;
        content()->imageView()->installEventFilter(&hides);
        return window;
    }
    // What the content view shows for the snapshot the node's component holds now.
    QImage snapshotOf(PZInterfaceTreeNode *node) const
    {
        const PZInterfaceComponentPtr component = node->component();
        platform::Error refusal;
        return PZComponentContentController::snapshotOverCheckerboard(
            PZInterfaceComponent::decodeComponentImage(component->componentImageData(),
                component->componentImageScale(), content()->imageView()->devicePixelRatioF(),
                &refusal));
    }
    // The sample as a process of its own, its companion connected to this window's listener.
    bool startSampleProcess(QProcess &sample);

    SampleSession m_session;
    QProcess m_samples[2];
};

void OutlineWithSampleTest::initTestCase()
{
    SampleSession::setUpApplication();
}

void OutlineWithSampleTest::init()
{
    SampleSession::clearPreferences();
    // The tests ask for trees themselves.
    platform::UserDefaults::standardUserDefaults()->setValue(PZAutomaticallyRefreshKey, false);
    QVERIFY(m_session.start());
}

void OutlineWithSampleTest::cleanup()
{
    for (QProcess &sample : m_samples) {
        sample.kill();
        sample.waitForFinished();
    }
    m_session.stop();
}

bool OutlineWithSampleTest::startSampleProcess(QProcess &sample)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OCELLAN_ADDRESS"),
        QStringLiteral("127.0.0.1:%1").arg(m_session.controller()->service()->port()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    sample.setProcessEnvironment(environment);
    sample.setProgram(testkit::binaryPath(QStringLiteral("companion/ocellan-sample")));
    sample.start();
    return sample.waitForStarted()
        && QTest::qWaitFor(
            [&] { return m_session.readyServerOfProcess(sample.processId()) != nullptr; }, 20000);
}

void OutlineWithSampleTest::selectRow(PZInterfaceTreeNode *node)
{
    QVERIFY(node);
    const QModelIndex row = outline()->indexOfTreeNode(node);
    QVERIFY(row.isValid());
    outline()->outlineView()->selectionModel()->select(
        row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void OutlineWithSampleTest::expansionAndSelectionSurviveRefreshes()
{
    QTreeView *view = outline()->outlineView();
    QVERIFY(view->isVisible());
    QTRY_VERIFY(view->model()->rowCount() > 0 && view->isExpanded(view->model()->index(0, 0)));
    for (int row = 0; row < view->model()->rowCount(); ++row)
        QVERIFY(view->isExpanded(view->model()->index(row, 0)));

    PZInterfaceTreeNode *button = pushButton();
    QVERIFY(button);
    view->scrollTo(outline()->indexOfTreeNode(button));
    QSignalSpy selections(m_session.interface(), &PZInterface::selectedTreeNodesChanged);
    selectRow(button);
    // One selection, which the server sends to the target as one "select-components".
    QCOMPARE(selections.count(), 1);
    QCOMPARE(m_session.interface()->selectedTreeNodes().size(), 1);
    QCOMPARE(m_session.interface()->selectedTreeNodes().constFirst().get(), button);

    const QSet<const PZInterfaceTreeNode *> expanded = expandedNodes(outline());
    QSignalSpy resets(view->model(), &QAbstractItemModel::modelAboutToBeReset);
    for (int refresh = 0; refresh < 5; ++refresh)
        QVERIFY(m_session.refresh());
    QCOMPARE(resets.count(), 0);
    QCOMPARE(selections.count(), 1);
    QCOMPARE(expandedNodes(outline()), expanded);
    const QModelIndexList selected = view->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(outline()->treeNodeAtIndex(selected.constFirst()), button);
}

void OutlineWithSampleTest::searchShowsThePathToTheMatchAndRestoresExpansion()
{
    QTreeView *view = outline()->outlineView();
    QTRY_VERIFY(view->model()->rowCount() > 0 && view->isExpanded(view->model()->index(0, 0)));
    const QSet<const PZInterfaceTreeNode *> expanded = expandedNodes(outline());

    QTest::keyClicks(outline()->searchField(), QStringLiteral("push"));
    QCOMPARE(outline()->filterString(), QStringLiteral("push"));
    QTRY_VERIFY(!outline()->isOpeningRows());
    const QModelIndexList rows = shownRows(view);
    QVERIFY(!rows.isEmpty());
    bool matched = false;
    for (const QModelIndex &row : rows) {
        const QString title = row.data().toString();
        if (view->model()->rowCount(row) == 0) {
            // Every leaf is a match; every other row leads to one, and is open.
            QVERIFY2(
                title.contains(QStringLiteral("push"), Qt::CaseInsensitive), qPrintable(title));
        } else {
            QVERIFY(view->isExpanded(row));
        }
        matched = matched || title.contains(QStringLiteral("Push Me"));
    }
    QVERIFY(matched);
    QCOMPARE(platform::UserDefaults::standardUserDefaults()->stringForKey(PZFilterStringKey),
        QStringLiteral("push"));

    // Extending the text keeps the expansion saved when the filter began.
    QTest::keyClick(outline()->searchField(), Qt::Key_M);
    QTest::keyClick(outline()->searchField(), Qt::Key_Backspace);
    outline()->searchField()->selectAll();
    QTest::keyClick(outline()->searchField(), Qt::Key_Delete);
    QCOMPARE(outline()->filterString(), QString());
    QTRY_VERIFY(!outline()->isOpeningRows());
    QCOMPARE(expandedNodes(outline()), expanded);
}

void OutlineWithSampleTest::filterChangesShowEveryRowAndClearingRestores_data()
{
    // Each step replaces the search text, or is one of: "+" adds a letter, "-" takes the last
    // one away, "cells" turns the cells filter over, "refresh" asks for a new tree.
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("narrowing") << QStringList { QStringLiteral("p"), QStringLiteral("+") };
    QTest::newRow("widening by a deleted letter") << QStringList { QStringLiteral("push"),
        QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-") };
    QTest::newRow("widening by new text")
        << QStringList { QStringLiteral("push"), QStringLiteral("e") };
    QTest::newRow("kind filter turned on and off")
        << QStringList { QStringLiteral("e"), QStringLiteral("cells"), QStringLiteral("cells") };
    QTest::newRow("refreshes, then new text") << QStringList { QStringLiteral("e"),
        QStringLiteral("refresh"), QStringLiteral("refresh"), QStringLiteral("push") };
}

// Whatever changes the filter, every row it keeps is shown: each row with children is open.
// Clearing the text gives back the rows open before the search, and the selection.
void OutlineWithSampleTest::filterChangesShowEveryRowAndClearingRestores()
{
    QFETCH(QStringList, steps);
    QTreeView *view = outline()->outlineView();
    QTRY_VERIFY(view->model()->rowCount() > 0 && view->isExpanded(view->model()->index(0, 0)));
    PZInterfaceTreeNode *button = pushButton();
    QVERIFY(button);
    // Rows open a few levels deep, and a selected row.
    view->scrollTo(outline()->indexOfTreeNode(button));
    selectRow(button);
    const QSet<const PZInterfaceTreeNode *> expanded = expandedNodes(outline());
    QVERIFY(expanded.size() > 2);

    QLineEdit *field = outline()->searchField();
    for (const QString &step : std::as_const(steps)) {
        if (step == QStringLiteral("+")) {
            QTest::keyClick(field, Qt::Key_U);
        } else if (step == QStringLiteral("-")) {
            QTest::keyClick(field, Qt::Key_Backspace);
        } else if (step == QStringLiteral("cells")) {
            outline()->filterCells();
        } else if (step == QStringLiteral("refresh")) {
            // The rows that were open stay open; rows the tree gained come as they are.
            std::vector<std::weak_ptr<PZInterfaceTreeNode>> open;
            for (const PZInterfaceTreeNode *node : expandedNodes(outline()))
                open.push_back(const_cast<PZInterfaceTreeNode *>(node)->weak_from_this());
            QVERIFY(m_session.refresh());
            for (const std::weak_ptr<PZInterfaceTreeNode> &entry : open) {
                const PZInterfaceTreeNodePtr node = entry.lock();
                const QModelIndex row
                    = node ? outline()->indexOfTreeNode(node.get()) : QModelIndex();
                QVERIFY(!row.isValid() || view->isExpanded(row));
            }
            continue;
        } else {
            field->selectAll();
            QTest::keyClicks(field, step);
        }
        QVERIFY(!outline()->filterString().isEmpty());
        QTRY_VERIFY(!outline()->isOpeningRows());
        QCOMPARE(shownRows(view), allRows(view->model()));
    }
    QVERIFY(allRows(view->model()).size() > 1);

    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QCOMPARE(outline()->filterString(), QString());
    QTRY_VERIFY(!outline()->isOpeningRows());
    QCOMPARE(expandedNodes(outline()), expanded);
    const QModelIndexList selected = view->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(outline()->treeNodeAtIndex(selected.constFirst()), button);
}

// The rows a keystroke shows open in a later turn than the filtering, and the outline paints
// nothing in between. Keystrokes that come before they open end in their own rows; clearing
// that another keystroke follows before the rows open still keeps the rows open before the
// search, for its end.
void OutlineWithSampleTest::rowsOpenATurnAfterTheKeystrokeAndNoneShowClosed()
{
    QTreeView *view = outline()->outlineView();
    QTRY_VERIFY(view->model()->rowCount() > 0 && view->isExpanded(view->model()->index(0, 0)));
    view->expandAll();
    const QSet<const PZInterfaceTreeNode *> expanded = expandedNodes(outline());
    PaintCounter paints([this] { return outline()->isOpeningRows(); });
    view->viewport()->installEventFilter(&paints);
    QLineEdit *field = outline()->searchField();

    QTest::keyClick(field, Qt::Key_P);
    QVERIFY(outline()->isOpeningRows());
    QTest::keyClick(field, Qt::Key_U);
    QTRY_VERIFY(!outline()->isOpeningRows());
    QCOMPARE(shownRows(view), allRows(view->model()));
    const qsizetype matched = allRows(view->model()).size();
    QVERIFY(matched > 1);

    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QVERIFY(outline()->isOpeningRows());
    QTest::keyClicks(field, QStringLiteral("pu"));
    QTRY_VERIFY(!outline()->isOpeningRows());
    QCOMPARE(allRows(view->model()).size(), matched);
    QCOMPARE(shownRows(view), allRows(view->model()));

    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTRY_VERIFY(!outline()->isOpeningRows());
    QCOMPARE(expandedNodes(outline()), expanded);
    QVERIFY(paints.count > 0);
    QCOMPARE(paints.whileCondition, 0);
}

// Under a name filter, a row shown without children shows the children a refresh gives it, and
// rows a refresh brings open down to their matches.
void OutlineWithSampleTest::refreshUnderTheFilterShowsNewMatchesWithTheirPaths()
{
    QTreeView *view = outline()->outlineView();
    QTRY_VERIFY(view->model()->rowCount() > 0 && view->isExpanded(view->model()->index(0, 0)));
    // Pasted, so that no shorter text showed the row with children first.
    QGuiApplication::clipboard()->setText(QStringLiteral("controls"));
    QTest::keySequence(outline()->searchField(), QKeySequence::Paste);
    QCOMPARE(outline()->filterString(), QStringLiteral("controls"));
    QTRY_VERIFY(!outline()->isOpeningRows());
    const QString tabTitle = QStringLiteral("QTabWidget.tab - Controls");
    const auto tabRow = [&] {
        const QModelIndexList rows = allRows(view->model());
        const auto found = std::find_if(rows.cbegin(), rows.cend(),
            [&](const QModelIndex &row) { return row.data().toString() == tabTitle; });
        return found == rows.cend() ? QModelIndex() : *found;
    };
    QVERIFY(tabRow().isValid());
    QCOMPARE(view->model()->rowCount(tabRow()), 0);

    auto *page = m_session.sample()->findChild<QWidget *>(QStringLiteral("controlsPage"));
    QVERIFY(page);
    (new QLabel(QStringLiteral("Controls note"), page))->show();
    QVERIFY(m_session.refresh());
    QCOMPARE(view->model()->rowCount(tabRow()), 1);
    QVERIFY(view->isExpanded(tabRow()));

    // A new row whose match lies below it opens down to the match, as the rows the filter
    // showed did.
    auto *box = new QGroupBox(QStringLiteral("Extra"), page);
    auto *inner = new QWidget(box);
    new QLabel(QStringLiteral("Controls extra"), inner);
    box->show();
    QVERIFY(m_session.refresh());
    const QModelIndexList rows = allRows(view->model());
    QVERIFY(std::any_of(rows.cbegin(), rows.cend(), [](const QModelIndex &row) {
        return row.data().toString().endsWith(QStringLiteral("Controls extra"));
    }));
    QCOMPARE(shownRows(view), rows);
}

// Without a search text, a kind filter that takes rows away leaves the rows that stay as they
// were, open and selected; turning it off again shows the rows open as before.
void OutlineWithSampleTest::kindFilterAloneKeepsTheRowsOpen()
{
    QTreeView *view = outline()->outlineView();
    QTRY_VERIFY(view->model()->rowCount() > 0 && view->isExpanded(view->model()->index(0, 0)));
    PZInterfaceTreeNode *button = pushButton();
    QVERIFY(button);
    // Rows open beyond the path to the selected row, which selecting it opens anyway.
    view->expandAll();
    selectRow(button);
    const QSet<const PZInterfaceTreeNode *> expanded = expandedNodes(outline());
    QVERIFY(expanded.size() > 10);
    const qsizetype rows = allRows(view->model()).size();

    outline()->filterCells();
    QVERIFY(allRows(view->model()).size() < rows);
    for (const PZInterfaceTreeNode *node : expanded) {
        const QModelIndex row = outline()->indexOfTreeNode(node);
        QVERIFY(!row.isValid() || view->isExpanded(row));
    }
    QCOMPARE(view->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(
        outline()->treeNodeAtIndex(view->selectionModel()->selectedRows().constFirst()), button);

    outline()->filterCells();
    QCOMPARE(allRows(view->model()).size(), rows);
    QCOMPARE(expandedNodes(outline()), expanded);
}

// A row whose children a kind filter hides all is still open for when they show again: a search
// begun and ended meanwhile keeps it open with the others.
void OutlineWithSampleTest::rowWhoseChildrenAKindFilterHidesStaysOpenThroughASearch()
{
    QTreeView *view = outline()->outlineView();
    QTRY_VERIFY(view->model()->rowCount() > 0 && view->isExpanded(view->model()->index(0, 0)));
    PZInterfaceTreeNode *button = pushButton();
    QVERIFY(button);
    const PZInterfaceTreeNodeList children = button->childNodes();
    QVERIFY(!children.isEmpty());
    for (const PZInterfaceTreeNodePtr &child : children)
        QVERIFY(child->component()->types().contains(QStringLiteral("NSCell")));
    view->expandAll();
    const QSet<const PZInterfaceTreeNode *> expanded = expandedNodes(outline());
    QVERIFY(expanded.contains(button));

    outline()->filterCells();
    const QModelIndex buttonRow = outline()->indexOfTreeNode(button);
    QCOMPARE(view->model()->rowCount(buttonRow), 0);
    QVERIFY(view->isExpanded(buttonRow));
    QLineEdit *field = outline()->searchField();
    QTest::keyClicks(field, QStringLiteral("push"));
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    outline()->filterCells();
    QTRY_COMPARE(expandedNodes(outline()), expanded);
}

void OutlineWithSampleTest::kindFiltersAreStoredAndReadBack_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("key");
    QTest::newRow("constraints") << 0 << QString(PZFilterConstraintsKey);
    QTest::newRow("cells") << 1 << QString(PZFilterCellsKey);
    QTest::newRow("layers") << 2 << QString(PZFilterLayersKey);
}

void OutlineWithSampleTest::kindFiltersAreStoredAndReadBack()
{
    QFETCH(int, filter);
    QFETCH(QString, key);
    const auto flags = [](const PZComponentOutlineController *controller) {
        return QList<bool> { controller->constraintsFilter(), controller->cellsFilter(),
            controller->layersFilter() };
    };
    QMenu *menu = outline()->filterMenu();
    QCOMPARE(menu->actions().size(), 3);
    QVERIFY(!outline()->filterPredicate());
    menu->actions().at(filter)->trigger();
    QVERIFY(outline()->filterPredicate());
    QCOMPARE(platform::UserDefaults::standardUserDefaults()->boolForKey(key), true);
    QList<bool> expected { false, false, false };
    expected[filter] = true;
    QCOMPARE(flags(outline()), expected);
    QMetaObject::invokeMethod(menu, "aboutToShow");
    for (int item = 0; item < 3; ++item)
        QCOMPARE(menu->actions().at(item)->isChecked(), item == filter);

    PZComponentOutlineController another;
    QCOMPARE(flags(&another), expected);
}

void OutlineWithSampleTest::filterImageShowsWhetherAFilterIsOn_data()
{
    // Each step is "cells" or "layers" (turns that kind filter over), "clear" (empties the
    // search field), or text typed after the field's text; then the image it leaves.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("images");
    QTest::newRow("text typed, extended, cleared")
        << QStringList { QStringLiteral("p"), QStringLiteral("u"), QStringLiteral("clear") }
        << QStringList { QStringLiteral("on"), QStringLiteral("on"), QStringLiteral("off") };
    QTest::newRow("a kind filter alone") << QStringList { QStringLiteral("cells"),
        QStringLiteral("cells") } << QStringList { QStringLiteral("on"), QStringLiteral("off") };
    QTest::newRow("a kind filter outlasts the text")
        << QStringList { QStringLiteral("e"), QStringLiteral("layers"), QStringLiteral("clear"),
               QStringLiteral("layers") }
        << QStringList { QStringLiteral("on"), QStringLiteral("on"), QStringLiteral("on"),
               QStringLiteral("off") };
    QTest::newRow("the text outlasts two kind filters")
        << QStringList { QStringLiteral("cells"), QStringLiteral("layers"), QStringLiteral("e"),
               QStringLiteral("cells"), QStringLiteral("layers"), QStringLiteral("clear") }
        << QStringList { QStringLiteral("on"), QStringLiteral("on"), QStringLiteral("on"),
               QStringLiteral("on"), QStringLiteral("on"), QStringLiteral("off") };
}

// The search field's filter image shows a filter on while the text or any kind filter is on.
void OutlineWithSampleTest::filterImageShowsWhetherAFilterIsOn()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, images);
    const auto pixels = [](const QIcon &icon) {
        return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QImage on = pixels(imageNamed(u"PZFilterOn"));
    const QImage off = pixels(imageNamed(u"PZFilter"));
    QVERIFY(!on.isNull() && on != off);
    QCOMPARE(pixels(outline()->filterMenuAction()->icon()), off);
    QLineEdit *field = outline()->searchField();
    for (qsizetype step = 0; step < steps.size(); ++step) {
        const QString &change = steps.at(step);
        if (change == QStringLiteral("cells")) {
            outline()->filterCells();
        } else if (change == QStringLiteral("layers")) {
            outline()->filterLayers();
        } else if (change == QStringLiteral("clear")) {
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Delete);
        } else {
            QTest::keyClicks(field, change);
        }
        QVERIFY2(pixels(outline()->filterMenuAction()->icon())
                == (images.at(step) == QStringLiteral("on") ? on : off),
            qPrintable(QStringLiteral("after step %1 (%2)").arg(step).arg(change)));
    }
}

void OutlineWithSampleTest::selectionHiddenByAFilter_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("hideCells");
    QTest::addColumn<bool>("selectCell");
    QTest::addColumn<bool>("searchCleared");
    QTest::newRow("hidden by the name filter") << "zzz" << false << false << true;
    QTest::newRow("hidden by the cells filter only") << "push" << true << true << false;
    QTest::newRow("hidden by both filters") << "zzz" << true << true << false;
    QTest::newRow("shown") << "push" << true << false << false;
}

// A node selected elsewhere (the path bar, a pick in the target) that only the search text
// hides empties the search field and shows its row; one a kind filter hides stays unselected in
// the outline, and the user's text stays.
void OutlineWithSampleTest::selectionHiddenByAFilter()
{
    QFETCH(QString, search);
    QFETCH(bool, hideCells);
    QFETCH(bool, selectCell);
    QFETCH(bool, searchCleared);
    PZInterfaceTreeNode *button = pushButton();
    QVERIFY(button);
    PZInterfaceTreeNode *cell = nullptr;
    for (const PZInterfaceTreeNodePtr &child : button->childNodes()) {
        if (child->component()->types().contains(QStringLiteral("NSCell")))
            cell = child.get();
    }
    QVERIFY(cell);
    if (hideCells)
        outline()->filterCells();
    QTest::keyClicks(outline()->searchField(), search);
    PZInterfaceTreeNode *selected = selectCell ? cell : button;

    m_session.interface()->setSelectedTreeNodes({ selected->shared_from_this() });
    QCOMPARE(outline()->searchField()->text(), searchCleared ? QString() : search);
    QCOMPARE(outline()->filterString(), searchCleared ? QString() : search);
    QCOMPARE(outline()->cellsFilter(), hideCells);
    const QModelIndexList rows = outline()->outlineView()->selectionModel()->selectedRows();
    const bool shown = !selectCell;
    QCOMPARE(rows.size(), shown ? 1 : 0);
    if (shown)
        QCOMPARE(outline()->treeNodeAtIndex(rows.constFirst()), selected);
    // The stored text is the one the user typed.
    QCOMPARE(
        platform::UserDefaults::standardUserDefaults()->stringForKey(PZFilterStringKey), search);
    QCOMPARE(m_session.interface()->selectedTreeNodes().constFirst().get(), selected);
}

void OutlineWithSampleTest::pathBarShowsEveryLevelWithSiblingMenus()
{
    PZInterfaceTreeNode *button = pushButton();
    QVERIFY(button);
    selectRow(button);
    PZPathControl *path = content()->pathControl();
    QStringList levels;
    for (PZInterfaceTreeNode *node = button; node; node = node->parentNode())
        levels.prepend(node->component()->componentTitle());
    QTRY_COMPARE(path->components().size(), levels.size());
    for (int cell = 0; cell < levels.size(); ++cell)
        QCOMPARE(path->components().at(cell).title, levels.at(cell));
    QVERIFY(!content()->placeholderLabel()->isVisible());

    // The first cell lists every root; the last lists the button's siblings with the button
    // checked, and a sibling with children opens a submenu filled once.
    const std::unique_ptr<QMenu> roots(path->menuForComponent(0));
    QVERIFY(roots);
    QCOMPARE(roots->actions().size(), m_session.interface()->treeNodes().size());
    const std::unique_ptr<QMenu> siblings(path->menuForComponent(int(levels.size()) - 1));
    QVERIFY(siblings);
    QCOMPARE(siblings->actions().size(), button->parentNode()->childNodes().size());
    QAction *checked = PZPathControl::positioningAction(siblings.get());
    QVERIFY(checked->isChecked());
    QCOMPARE(checked->text(), button->component()->componentTitle());
    QCOMPARE(std::count_if(siblings->actions().cbegin(), siblings->actions().cend(),
                 [](const QAction *action) { return action->isChecked(); }),
        1);
    QVERIFY(checked->menu());
    QMetaObject::invokeMethod(checked->menu(), "aboutToShow");
    QMetaObject::invokeMethod(checked->menu(), "aboutToShow");
    QCOMPARE(checked->menu()->actions().size(), button->childNodes().size());

    // A choice in a path menu selects the row, once.
    QSignalSpy selections(m_session.interface(), &PZInterface::selectedTreeNodesChanged);
    content()->selectTreeNode(button->parentNode());
    QCOMPARE(selections.count(), 1);
    const QModelIndexList rows = outline()->outlineView()->selectionModel()->selectedRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(outline()->treeNodeAtIndex(rows.constFirst()), button->parentNode());
    QTRY_COMPARE(path->components().size(), levels.size() - 1);

    m_session.interface()->setSelectedTreeNodes({});
    QTRY_COMPARE(path->components().size(), 0);
    QVERIFY(content()->placeholderLabel()->isVisible());
}

void OutlineWithSampleTest::pickInTheTargetSelectsTheRowAndEndsSelectionMode_data()
{
    QTest::addColumn<int>("where");
    QTest::newRow("in the last tree") << int(PickedButton::InTheLastTree);
    QTest::newRow("made since the last tree") << int(PickedButton::MadeLater);
    QTest::newRow("placed on the main window") << int(PickedButton::OnTheMainWindow);
}

void OutlineWithSampleTest::pickInTheTargetSelectsTheRowAndEndsSelectionMode()
{
    QFETCH(int, where);
    auto *live = m_session.sample()->findChild<QPushButton *>(QStringLiteral("pushButton"));
    QVERIFY(live);
    QString title = QStringLiteral("Push Me");
    if (PickedButton(where) == PickedButton::MadeLater) {
        title = QStringLiteral("Made Later");
        live = new QPushButton(title, live->parentWidget());
        live->parentWidget()->layout()->addWidget(live);
        live->show();
        QTRY_VERIFY(live->isVisible());
    } else if (PickedButton(where) == PickedButton::OnTheMainWindow) {
        title = QStringLiteral("On The Window");
        live = placeOnTheMainWindow(title, m_session.sample());
        QTRY_VERIFY(live->isVisible());
    }
    // Something else is selected first: the target frames it.
    selectRow(m_session.interface()->treeNodes().constFirst()->childNodes().constFirst().get());
    QToolButton *toggle = content()->selectComponentButton();
    QTRY_VERIFY(toggle->isEnabled());
    QVERIFY(!toggle->isChecked());
    toggle->click();
    QVERIFY(toggle->isChecked());
    QVERIFY(m_session.server()->selectionMode());
    // The companion takes clicks once it has heard of selection mode; until then a click only
    // pushes the button.
    QVERIFY(QTest::qWaitFor(
        [&] {
            QTest::mouseClick(live, Qt::LeftButton);
            return !m_session.server()->selectionMode();
        },
        20000));

    QTRY_VERIFY(!toggle->isChecked());
    QTRY_VERIFY(!outline()->outlineView()->selectionModel()->selectedRows().isEmpty());
    const QModelIndexList rows = outline()->outlineView()->selectionModel()->selectedRows();
    QCOMPARE(rows.size(), 1);
    const PZInterfaceComponent *picked
        = outline()->treeNodeAtIndex(rows.constFirst())->component().get();
    QCOMPARE(picked->properties().value(QStringLiteral("title")).toString(), title);
    QVERIFY(outline()->outlineView()->visualRect(rows.constFirst()).isValid());
    // The target's frame moves to what is now selected.
    const auto framesOnlyThePick = [live] {
        const QRect area(live->mapTo(live->window(), QPoint()), live->size());
        const QList<QWidget *> frames
            = live->window()->findChildren<QWidget *>(QStringLiteral("ocellan_highlight"));
        const auto shown = [](const QWidget *frame) { return frame->isVisible(); };
        return std::any_of(frames.cbegin(), frames.cend(), shown)
            && std::all_of(frames.cbegin(), frames.cend(),
                [&](const QWidget *frame) { return !shown(frame) || frame->geometry() == area; });
    };
    QTRY_VERIFY(framesOnlyThePick());
    // The target took its own clicks back: the button acts again.
    QSignalSpy clicked(live, &QPushButton::clicked);
    QVERIFY(QTest::qWaitFor(
        [&] {
            QTest::mouseClick(live, Qt::LeftButton);
            return !clicked.isEmpty();
        },
        20000));
}

void OutlineWithSampleTest::hiddenColumnHidesTheLiveWidget()
{
    auto *live = m_session.sample()->findChild<QPushButton *>(QStringLiteral("pushButton"));
    PZInterfaceTreeNode *button = pushButton();
    QVERIFY(live && button && live->isVisible());
    const QModelIndex row = outline()->indexOfTreeNode(button);
    const QModelIndex hidden = row.siblingAtColumn(PZComponentOutlineController::HiddenColumn);
    QCOMPARE(hidden.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(hidden.flags() & Qt::ItemIsUserCheckable);
    // A component that cannot hide has no check state to click.
    PZInterfaceTreeNode *application = m_session.interface()->treeNodes().constFirst().get();
    if (!application->component()->componentCanHide()) {
        const QModelIndex top = outline()
                                    ->indexOfTreeNode(application)
                                    .siblingAtColumn(PZComponentOutlineController::HiddenColumn);
        QVERIFY(!top.data(Qt::CheckStateRole).isValid());
        QVERIFY(!(top.flags() & Qt::ItemIsUserCheckable));
    }

    QTreeView *view = outline()->outlineView();
    view->scrollTo(row);
    const QRect eye = view->visualRect(hidden);
    QVERIFY(eye.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, eye.center());
    QTRY_VERIFY(live->isHidden());
    QTRY_COMPARE(hidden.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

void OutlineWithSampleTest::targetTextsShowLiterally()
{
    // A button's "&&" is the "&" it draws.
    const QString raw = QStringLiteral("Fish && <b>Chips</b>");
    const QString text = QStringLiteral("Fish & <b>Chips</b>");
    auto *live = m_session.sample()->findChild<QPushButton *>(QStringLiteral("pushButton"));
    live->setText(raw);
    QVERIFY(m_session.refresh());
    PZInterfaceTreeNode *button = m_session.nodeWithTitle(QStringLiteral("NSButton"), raw);
    QVERIFY(button);
    const QModelIndex row = outline()->indexOfTreeNode(button);
    QVERIFY(row.data().toString().contains(text));
    selectRow(button);
    PZPathControl *path = content()->pathControl();
    QTRY_VERIFY(!path->components().isEmpty());
    QVERIFY(path->components().constLast().title.contains(text));
    const std::unique_ptr<QMenu> siblings(
        path->menuForComponent(int(path->components().size()) - 1));
    QVERIFY(titles(siblings->actions())
                .contains(button->component()->componentTitle().replace(
                    QStringLiteral("&"), QStringLiteral("&&"))));
}

// Two runs of one application on this host differ by their process ids; a name of its own
// stays as it is, and an entry loses the id once its namesake has gone.
void OutlineWithSampleTest::targetsOfOneNameShowTheirProcessIds()
{
    QVERIFY(startSampleProcess(m_samples[0]));
    QVERIFY(startSampleProcess(m_samples[1]));
    const QComboBox *targets = outline()->serversPopUpButton();
    PZInterfaceServer *first = m_session.readyServerOfProcess(m_samples[0].processId());
    PZInterfaceServer *second = m_session.readyServerOfProcess(m_samples[1].processId());
    QCOMPARE(first->displayName(), second->displayName());
    for (const PZInterfaceServer *server : { first, second }) {
        const QString expected = QStringLiteral("%1 [pid %2]")
                                     .arg(server->displayName())
                                     .arg(server->processIdentifier());
        QTRY_COMPARE(targetEntry(targets, server).first, expected);
        // The tool tip tells the identifier that "connect" takes too.
        QCOMPARE(targetEntry(targets, server).second,
            QStringLiteral("%1\nApplication identifier: %2")
                .arg(expected, server->bundleIdentifier()));
    }
    QCOMPARE(targetEntry(targets, m_session.server()).first, m_session.server()->displayName());

    const qint64 gone = m_samples[1].processId();
    m_samples[1].kill();
    QTRY_VERIFY(!m_session.readyServerOfProcess(gone));
    QTRY_COMPARE(targetEntry(targets, first).first, first->displayName());
}

// Switching to another target and back shows the rows opened as the user left them; a target
// shown for the first time opens its roots.
void OutlineWithSampleTest::eachTargetKeepsItsExpansion()
{
    PZInterfaceServer *sample = m_session.server();
    QTreeView *view = outline()->outlineView();
    QTRY_VERIFY(view->model()->rowCount() > 0 && view->isExpanded(view->model()->index(0, 0)));
    view->expandAll();
    // One row with children left closed, so that the expansion is the user's own.
    const QModelIndex closed = outline()->indexOfTreeNode(pushButton()).parent();
    QVERIFY(closed.isValid());
    view->collapse(closed);
    const QSet<const PZInterfaceTreeNode *> expanded = expandedNodes(outline());
    QVERIFY(expanded.size() > 1);

    QVERIFY(startSampleProcess(m_samples[0]));
    PZInterfaceServer *other = m_session.readyServerOfProcess(m_samples[0].processId());
    m_session.controller()->setSelectedServer(other);
    QTRY_VERIFY_WITH_TIMEOUT(
        view->model()->rowCount() > 0 && view->isExpanded(view->model()->index(0, 0)), 20000);
    view->expandAll();
    const QSet<const PZInterfaceTreeNode *> otherExpanded = expandedNodes(outline());

    m_session.controller()->setSelectedServer(sample);
    QTRY_COMPARE(expandedNodes(outline()), expanded);
    m_session.controller()->setSelectedServer(other);
    QTRY_COMPARE(expandedNodes(outline()), otherExpanded);
}

void OutlineWithSampleTest::snapshotShowsAtLogicalSizeOverCheckerboard()
{
    QImage snapshot(40, 20, QImage::Format_ARGB32_Premultiplied);
    snapshot.fill(Qt::transparent);
    snapshot.setDevicePixelRatio(2.0);
    const QImage shown = PZComponentContentController::snapshotOverCheckerboard(snapshot);
    QCOMPARE(shown.deviceIndependentSize(), QSizeF(20, 10));
    QCOMPARE(shown.size(), QSize(40, 20));
    // The checkerboard shows through what is transparent.
    QVERIFY(shown.pixelColor(0, 0).alpha() == 255);
    QVERIFY(shown.pixelColor(0, 0) != shown.pixelColor(17, 0));

    PZInterfaceTreeNode *button = pushButton();
    selectRow(button);
    QTRY_VERIFY(!content()->shownSnapshot().isNull());
    const QImage image = button->component()->componentImage();
    QCOMPARE(content()->shownSnapshot().deviceIndependentSize(), image.deviceIndependentSize());
    QVERIFY(content()->imageView()->isVisible());
    // A tree, which carries no snapshots, leaves the one shown.
    QVERIFY(m_session.refresh());
    QVERIFY(!content()->shownSnapshot().isNull());
    m_session.interface()->setSelectedTreeNodes({});
    QTRY_VERIFY(!content()->imageView()->isVisible());
}

// What the window shows (its backing store) at a point of the widget.
QColor shownColour(const QWidget *widget, const QPoint &point)
{
    QWidget *window = widget->window();
    const QPoint at = widget->mapTo(window, point);
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), 1, 1)
        .toImage()
        .pixelColor(0, 0);
}

// A view made narrower in the target shows its new snapshot alone and fitted: where only the
// wider one was, the column's background shows again, and no scroll bar is left for it.
void OutlineWithSampleTest::narrowerSnapshotLeavesNothingOfTheWiderOne()
{
    auto *live = m_session.sample()->findChild<QPushButton *>(QStringLiteral("freeButton"));
    QVERIFY(live);
    // Wider than the column.
    live->resize(2000, live->height());
    QVERIFY(m_session.refresh());
    PZInterfaceTreeNode *button
        = m_session.nodeWithTitle(QStringLiteral("NSButton"), QStringLiteral("Move Me"));
    selectRow(button);
    QTRY_COMPARE(content()->shownSnapshot().deviceIndependentSize().width(), 2000.0);
    QScrollArea *scrollView = content()->scrollView();
    const QWidget *viewport = scrollView->viewport();
    QTRY_VERIFY(scrollView->horizontalScrollBar()->isVisible());
    const QPoint centre = viewport->rect().center();
    // Left of where the narrow snapshot will be, inside where the wide one is.
    const QPoint uncovered(centre.x() - 80, centre.y());
    const QPoint corner(2, 2);
    QTRY_VERIFY(shownColour(viewport, uncovered) != shownColour(viewport, corner));

    std::optional<platform::Rect> frame = PZGeometryValues::rectFromValue(
        platform::valueForKey(button->component().get(), QStringLiteral("frame")));
    QVERIFY(frame);
    frame->size.width = 80;
    platform::setValue(
        button->component().get(), QVariant::fromValue(*frame), QStringLiteral("frame"));
    QTRY_COMPARE(live->width(), 80);
    QTRY_COMPARE(content()->shownSnapshot().deviceIndependentSize().width(), 80.0);
    QTRY_VERIFY(!scrollView->horizontalScrollBar()->isVisible());
    QTRY_COMPARE(content()->imageView()->size(), viewport->size());
    QTRY_COMPARE(shownColour(viewport, uncovered), shownColour(viewport, corner));
    // The snapshot itself shows.
    QVERIFY(shownColour(viewport, viewport->rect().center()) != shownColour(viewport, corner));
}

// The snapshot of a selected component follows a change in the target with the tree that shows
// the change; a tree in which nothing changed asks for no snapshot.
void OutlineWithSampleTest::snapshotOfTheSelectionFollowsTheTree()
{
    auto *live = m_session.sample()->findChild<QPushButton *>(QStringLiteral("pushButton"));
    QVERIFY(live && live->isVisible());
    // The first trees differ while the sample settles.
    QVERIFY(m_session.refresh());
    PZInterfaceTreeNode *window
        = m_session.nodeWithTitle(QStringLiteral("NSWindow"), QStringLiteral("Ocellan Sample"));
    QVERIFY(window);
    selectRow(window);
    QTRY_VERIFY(!content()->shownSnapshot().isNull());
    const QImage before = content()->shownSnapshot();

    QSignalSpy snapshots(window->component().get(), &PZInterfaceComponent::componentImageChanged);
    QVERIFY(m_session.refresh());
    QCOMPARE(snapshots.size(), 0);

    live->setText(QStringLiteral("Pushed Elsewhere"));
    QVERIFY(m_session.refresh());
    QTRY_VERIFY(content()->shownSnapshot() != before);
    QCOMPARE(content()->shownSnapshot(), snapshotOf(window));
}

// An edit, its undo and its redo each bring a new snapshot of the selected window; the one shown
// stays until the next has come, the view never left empty meanwhile.
void OutlineWithSampleTest::snapshotStaysThroughEditsUndoAndRedo()
{
    auto *live = m_session.sample()->findChild<QPushButton *>(QStringLiteral("pushButton"));
    QVERIFY(live);
    HideCounter hides;
    PZInterfaceTreeNode *window = windowSelectedWithItsSnapshot(hides);
    QVERIFY(window);
    platform::UndoManager *history = platform::undoManager(m_session.controller()->window());
    QSignalSpy snapshots(window->component().get(), &PZInterfaceComponent::componentImageChanged);
    const QList<std::pair<QString, std::function<void()>>> steps {
        { QStringLiteral("Edited"),
            [this] {
                platform::setValue(pushButton()->component().get(), QStringLiteral("Edited"),
                    QStringLiteral("title"));
            } },
        { QStringLiteral("Push Me"), [history] { history->undo(); } },
        { QStringLiteral("Edited"), [history] { history->redo(); } },
    };
    for (const auto &[title, step] : steps) {
        snapshots.clear();
        step();
        QTRY_COMPARE(live->text(), title);
        QTRY_VERIFY(!snapshots.isEmpty());
        QVERIFY(m_session.refresh());
        QTRY_COMPARE(content()->shownSnapshot(), snapshotOf(window));
        QCOMPARE(hides.count, 0);
    }
}

// An edit that grows the selected window to the largest area a write allows (a 1,920 x 1,200
// screen's), its undo and its redo each bring a snapshot of the window's new size; the one shown
// stays until the next has come, the view never left empty meanwhile. A second entry runs this on
// a screen of three pixels to the unit, where the largest window has more pixels than a snapshot
// may.
void OutlineWithSampleTest::snapshotStaysWhenAnEditGrowsTheWindow()
{
    SampleWindow *live = m_session.sample();
    HideCounter hides;
    PZInterfaceTreeNode *window = windowSelectedWithItsSnapshot(hides);
    QVERIFY(window);
    platform::UndoManager *history = platform::undoManager(m_session.controller()->window());
    const QSize before = live->size();
    const QSize largest(1920, 1200);
    const QList<std::pair<QSize, std::function<void()>>> steps {
        { largest,
            [&] {
                platform::setValue(window->component().get(),
                    QVariant::fromValue(platform::Size { 1920, 1200 }),
                    QStringLiteral("pzContentSize"));
            } },
        { before, [history] { history->undo(); } },
        { largest, [history] { history->redo(); } },
    };
    for (const auto &[size, step] : steps) {
        step();
        QTRY_COMPARE(live->size(), size);
        QTRY_COMPARE_WITH_TIMEOUT(content()->shownSnapshot().deviceIndependentSize().toSize(), size,
            apptesting::loadedMachineWait);
        QCOMPARE(content()->shownSnapshot(), snapshotOf(window));
        QCOMPARE(hides.count, 0);
    }
}

// An edit of a title in the inspector reads anew in the path bar, as it does in the outline.
void OutlineWithSampleTest::pathBarFollowsTitleEdits()
{
    PZInterfaceTreeNode *button = pushButton();
    QVERIFY(button);
    selectRow(button);
    PZPathControl *path = content()->pathControl();
    QTRY_VERIFY(!path->components().isEmpty());
    QCOMPARE(path->components().constLast().title, button->component()->componentTitle());

    platform::setValue(
        button->component().get(), QStringLiteral("Pushed Once"), QStringLiteral("title"));
    QTRY_VERIFY(button->component()->componentTitle().contains(QStringLiteral("Pushed Once")));
    const QString edited = button->component()->componentTitle();
    QCOMPARE(outline()->indexOfTreeNode(button).data().toString(), edited);
    QTRY_COMPARE(path->components().constLast().title, edited);
    QVERIFY(!path->components().constLast().title.contains(QStringLiteral("Push Me")));
    // The levels above keep their titles, and their menus still list their siblings.
    QCOMPARE(path->components().size(), [&] {
        int levels = 0;
        for (PZInterfaceTreeNode *node = button; node; node = node->parentNode())
            ++levels;
        return levels;
    }());
    const std::unique_ptr<QMenu> siblings(
        path->menuForComponent(int(path->components().size()) - 1));
    QVERIFY(titles(siblings->actions()).contains(edited));
}

// The outline and the path bar show a title as the target draws it: a window's "[*]" as "*"
// while it is modified, a buddy label's text without its mnemonic, a rich-text label's text
// without its markup. An edit still writes the raw text.
void OutlineWithSampleTest::titlesReadAsTheTargetDrawsThem()
{
    SampleWindow *sample = m_session.sample();
    sample->setWindowTitle(QStringLiteral("Ocellan Sample[*]"));
    sample->setWindowModified(true);
    auto *canvas = sample->findChild<QGroupBox *>(QStringLiteral("canvasBox"));
    QVERIFY(canvas);
    auto *rich = new QLabel(QStringLiteral("<center><b>Long</b> title</center>"), canvas);
    rich->move(12, 62);
    rich->show();
    auto *nameLabel = sample->findChild<QLabel *>(QStringLiteral("nameLabel"));
    QVERIFY(nameLabel && nameLabel->buddy());
    QVERIFY(m_session.refresh());

    const auto title = [&](const char *type, const QString &raw) {
        PZInterfaceTreeNode *node = m_session.nodeWithTitle(QString::fromLatin1(type), raw);
        return node ? node->component()->componentTitle() : QString();
    };
    const QString window = QStringLiteral("SampleWindow - Ocellan Sample");
    QCOMPARE(title("NSWindow", sample->windowTitle()), window + QLatin1Char('*'));
    QCOMPARE(title("NSTextFieldCell", nameLabel->text()), QStringLiteral("QLabel.cell - Name:"));
    QCOMPARE(title("NSTextFieldCell", rich->text()), QStringLiteral("QLabel.cell - Long title"));

    PZInterfaceTreeNode *name
        = m_session.nodeWithTitle(QStringLiteral("NSTextFieldCell"), nameLabel->text());
    QVERIFY(name);
    selectRow(name);
    QCOMPARE(
        outline()->indexOfTreeNode(name).data().toString(), QStringLiteral("QLabel.cell - Name:"));
    PZPathControl *path = content()->pathControl();
    QTRY_VERIFY(!path->components().isEmpty());
    QCOMPARE(path->components().constLast().title, QStringLiteral("QLabel.cell - Name:"));

    // The window's state reaches the next tree.
    sample->setWindowModified(false);
    QVERIFY(m_session.refresh());
    QCOMPARE(title("NSWindow", sample->windowTitle()), window);

    // The inspector edits the raw text; the title follows what the target then draws.
    platform::setValue(
        name->component().get(), QStringLiteral("&Full Name:"), QStringLiteral("title"));
    QTRY_COMPARE(nameLabel->text(), QStringLiteral("&Full Name:"));
    QCOMPARE(name->component()->properties().value(QStringLiteral("title")).toString(),
        QStringLiteral("&Full Name:"));
    QTRY_COMPARE(name->component()->componentTitle(), QStringLiteral("QLabel.cell - Full Name:"));
}

// A widget the application places on its main window itself is in the tree, so the search
// finds it.
void OutlineWithSampleTest::searchFindsAWidgetPlacedOnTheMainWindow()
{
    placeOnTheMainWindow(QStringLiteral("On The Window"), m_session.sample());
    QVERIFY(m_session.refresh());
    QTest::keyClicks(outline()->searchField(), QStringLiteral("on the window"));
    QTRY_VERIFY(!outline()->isOpeningRows());
    const QModelIndexList rows = shownRows(outline()->outlineView());
    QVERIFY(std::any_of(rows.cbegin(), rows.cend(), [](const QModelIndex &row) {
        return row.data().toString() == QStringLiteral("QPushButton - On The Window");
    }));
}

// A local target whose connection has ended is still a local one: a list rebuilt before the main
// window removes it keeps it, while remote targets are not allowed.
void OutlineWithSampleTest::disconnectedLocalTargetStaysListed()
{
    PZComponentOutlineController list;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(list.view());
    window.resize(300, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPointer<PZInterfaceServer> server = m_session.server();
    QVERIFY(server && server->isLocal());
    list.setServers({ platform::fromObject(server.data()) });
    const QComboBox *targets = list.serversPopUpButton();
    QCOMPARE(targets->count(), 1);

    // Ended here, the server is still there until the event loop runs its deferred deletion.
    server->closeConnection();
    QVERIFY(server);
    QVERIFY(!server->isConnected());
    QVERIFY(server->isLocal());
    list.setAllowRemoteConnections(true);
    list.setAllowRemoteConnections(false);
    QCOMPARE(targets->count(), 1);
    QCOMPARE(platform::objectValue(targets->itemData(0)), server.data());
    list.setServers({});
    QCOMPARE(targets->count(), 0);
}

// The bars of the outline and content columns are the kit's action bars, laid out by their
// items: the connection bar and the path bar lie transparent on grey bars and leave their bottom
// line free, a separator image between their items; the search bar paints its own gradient.
void OutlineWithSampleTest::columnBarsAreActionBars()
{
    const auto views = [](const PZActionBar *bar) {
        QList<QWidget *> found;
        for (const PZActionBarItem *item : bar->items())
            found.append(item->view());
        return found;
    };
    const auto isSeparator = [](const PZActionBarItem *item) {
        return item->view() && item->view()->objectName() == QStringLiteral("PZSeparator")
            && item->minSize() == QSizeF(2, 16) && item->maxSize() == QSizeF(2, 0);
    };
    const auto liesOnGreyBar = [](const PZActionBar *bar) {
        const auto *grey = qobject_cast<const PZBar *>(bar->parentWidget());
        return bar->isTransparent() && grey && grey->height() == 22
            && bar->geometry() == QRect(0, 0, grey->width(), 21);
    };

    PZActionBar *connection = outline()->connectionBar();
    QVERIFY(connection);
    QVERIFY(liesOnGreyBar(connection));
    QCOMPARE(connection->edgeInsets(), PZEdgeInsets({ 0, 4, 0, 4 }));
    const QList<PZActionBarItem *> connectionItems = connection->items();
    QCOMPARE(connectionItems.size(), 5);
    QCOMPARE(views(connection).mid(0, 3),
        QList<QWidget *>({ outline()->connectedButton(), connectionItems[1]->view(),
            outline()->serversPopUpButton() }));
    QVERIFY(isSeparator(connectionItems[1]) && isSeparator(connectionItems[3]));
    QCOMPARE(connectionItems[0]->minSize(), QSizeF(17, 0));
    QCOMPARE(connectionItems[0]->edgeInsets(), PZEdgeInsets({ 0, 0, 0, 4 }));
    QCOMPARE(connectionItems[2]->minSize(), QSizeF(0, 21));
    for (const PZActionBarItem *item : { connectionItems[0], connectionItems[2] })
        QVERIFY(!item->autovalidates());
    // The target list takes the room between the toggle and the pin.
    const QRect list = outline()->serversPopUpButton()->geometry();
    QCOMPARE(list.height(), 21);
    QCOMPARE(list.right() + 1, connectionItems[3]->view()->geometry().left());
    QCOMPARE(connectionItems[4]->view()->geometry().right() + 1, connection->width() - 4);

    PZActionBar *search = outline()->searchBar();
    QVERIFY(search);
    QVERIFY(!search->isTransparent());
    QCOMPARE(search->height(), 21);
    QCOMPARE(search->edgeInsets(), PZEdgeInsets({ 0, 4, 0, 6 }));
    QCOMPARE(views(search), QList<QWidget *>({ outline()->searchField() }));
    QCOMPARE(search->items().constFirst()->edgeInsets(), PZEdgeInsets({ 1, 3, 1, 6 }));
    QCOMPARE(outline()->searchField()->geometry().left(), 4 + 3);
    QCOMPARE(outline()->searchField()->geometry().right() + 1, search->width() - 6 - 6);

    PZActionBar *path = content()->pathBar();
    QVERIFY(path);
    QVERIFY(liesOnGreyBar(path));
    QCOMPARE(path->edgeInsets(), PZEdgeInsets({ 0, 1, 0, 0 }));
    const QList<PZActionBarItem *> pathItems = path->items();
    QCOMPARE(pathItems.size(), 3);
    QVERIFY(pathItems[0]->view()->isAncestorOf(content()->pathControl()));
    QVERIFY(isSeparator(pathItems[1]));
    QCOMPARE(pathItems[2]->view(), content()->selectComponentButton());
    QCOMPARE(pathItems[2]->edgeInsets(), PZEdgeInsets({ 0, 4, 0, 4 }));
    QCOMPARE(
        content()->selectComponentButton()->geometry(), QRect(path->width() - 4 - 20, 1, 20, 20));
    QCOMPARE(pathItems[0]->view()->geometry(), QRect(1, 0, pathItems[1]->view()->x() - 1, 21));
}

// A wide snapshot that goes (nothing selected any more) takes its scroll bar with it.
void OutlineWithSampleTest::snapshotThatGoesLeavesNoScrollBar()
{
    auto *live = m_session.sample()->findChild<QPushButton *>(QStringLiteral("freeButton"));
    QVERIFY(live);
    live->resize(2000, live->height());
    QVERIFY(m_session.refresh());
    selectRow(m_session.nodeWithTitle(QStringLiteral("NSButton"), QStringLiteral("Move Me")));
    QTRY_COMPARE(content()->shownSnapshot().deviceIndependentSize().width(), 2000.0);
    QScrollArea *scrollView = content()->scrollView();
    QTRY_VERIFY(scrollView->horizontalScrollBar()->isVisible());

    outline()->outlineView()->selectionModel()->clearSelection();
    QTRY_VERIFY(content()->shownSnapshot().isNull());
    QTRY_VERIFY(!scrollView->horizontalScrollBar()->isVisible());
}

} // namespace

QTEST_MAIN(OutlineWithSampleTest)
#include "tst_outlinewithsample.moc"
