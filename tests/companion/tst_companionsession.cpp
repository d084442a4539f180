#include "companion/core/admission/attributedtext.h"
#include "companion/core/keys/propertymapping.h"
#include "companion/core/link/companionsession.h"
#include "companion/core/mapping/qtmapping.h"
#include "platform/assertion.h"
#include "platform/attributedstrings.h"
#include "platform/guardedcall.h"
#include "platform/keyedarchiver.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "wire/typesfactory.h"

#include "ocellan_version.h"
#include "sessionpeer.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDockWidget>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlockFormat>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>
#include <utility>

#include <sys/stat.h>

using namespace companion;

using WidgetFactory = QWidget *(*)();
Q_DECLARE_METATYPE(WidgetFactory)

namespace {
struct ChangeFixture;
}
// A change made to the fixture's window between two tree reads, and what the second shows.
using FixtureChange = void (*)(ChangeFixture &);
using FixtureCheck = bool (*)(ChangeFixture &, const QVariantMap &tree);
Q_DECLARE_METATYPE(FixtureChange)
Q_DECLARE_METATYPE(FixtureCheck)

namespace {

QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

// An archive of one string, standing for the one the connection keeps of a tree it sent.
std::shared_ptr<const platform::ArchiveBytes> keptArchive(const char *name)
{
    platform::KeyedArchiveWriter out;
    return out.finishInPieces(out.string(text(name)));
}

// A widget the factory makes, in the window.
QWidget *placed(WidgetFactory factory, QWidget *window)
{
    QWidget *widget = factory();
    widget->setParent(window);
    return widget;
}

QVariantList strings(const QStringList &list)
{
    return QVariantList(list.begin(), list.end());
}

QVariant rect(double x, double y, double width, double height)
{
    return QVariant::fromValue(platform::Rect { { x, y }, { width, height } });
}

QList<quint64> indexes(const QVariant &list)
{
    QList<quint64> result;
    for (const QVariant &item : list.toList())
        result.append(item.toULongLong());
    return result;
}

// A main window never shown, so that Qt paints nothing: of all it changes, only what it
// announces otherwise can tell the tree read to read a component again. The layout requests
// its layouts post are delivered at once: left queued, they would arrive whenever a tree read
// first lets the event loop run between slices, and count as changes to their widgets.
struct ChangeFixture
{
    QMainWindow window;
    QAction *open = nullptr;
    QLabel *label = new QLabel(text("&Label"));
    QLineEdit *edit = new QLineEdit(text("Edit"));
    QCheckBox *check = new QCheckBox(text("Check"));
    QSlider *slider = new QSlider(Qt::Horizontal);
    QGroupBox *box = new QGroupBox(text("Box"));
    QPushButton *button = new QPushButton(text("Button"));
    QTabWidget *tabs = new QTabWidget;
    // A window the host opens later.
    std::unique_ptr<QWidget> other;
    Peer *peer = nullptr;

    ChangeFixture()
    {
        open = window.menuBar()->addMenu(text("File"))->addAction(text("Open"));
        auto *central = new QWidget;
        auto *layout = new QVBoxLayout(central);
        for (QWidget *widget :
            std::initializer_list<QWidget *> { label, edit, check, slider, box, tabs })
            layout->addWidget(widget);
        (new QVBoxLayout(box))->addWidget(button);
        tabs->addTab(new QLabel(text("One")), text("First"));
        tabs->addTab(new QLabel(text("Two")), text("Second"));
        window.setCentralWidget(central);
        QCoreApplication::sendPostedEvents();
    }

    QList<quint64> children(
        const QVariantMap &tree, QObject *object, Role role = Role::Object, int part = 0)
    {
        return indexes(tree.value(QString::number(peer->index(object, role, part)))
                           .toMap()
                           .value(text("components")));
    }

    QVariantMap properties(
        const QVariantMap &tree, QObject *object, Role role = Role::Object, int part = 0)
    {
        return tree.value(QString::number(peer->index(object, role, part)))
            .toMap()
            .value(text("properties"))
            .toMap();
    }
};

// Counts the mouse moves with a button held that reach a widget.
class DragCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove
            && static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton)
            ++count;
        return false;
    }
};

// Counts the events of one type that reach an object.
class EventCounter : public QObject
{
public:
    explicit EventCounter(QEvent::Type type)
        : m_type(type)
    { }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++count;
        return false;
    }

private:
    QEvent::Type m_type;
};

// A page of a colour of its own that a widget paints behind its children, as a writing
// application paints the sheet under its text view.
class PageWidget : public QWidget
{
public:
    static constexpr QRgb pageColour = qRgb(250, 240, 200);
    // Its top-left corner is marked, so that what shows of it behind a child is told by place.
    static constexpr QRgb cornerColour = qRgb(30, 160, 60);
    static constexpr QRect corner { 0, 0, 75, 50 };

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(pageColour));
        painter.fillRect(corner, QColor(cornerColour));
    }
};

// A text view as wide as its document's longest line, as a note field that grows with what it
// holds: a longer line widens its window. Its height stays; the rest of the document scrolls.
class GrowingTextView : public QTextEdit
{
public:
    GrowingTextView()
    {
        setLineWrapMode(QTextEdit::NoWrap);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(document(), &QTextDocument::contentsChanged, this, &QWidget::updateGeometry);
    }

    QSize sizeHint() const override
    {
        return { qCeil(document()->idealWidth()) + 2 * frameWidth(), 100 };
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

class CompanionSessionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void getInfoComesFirst();
    void failingMessageIsDroppedAndTheNextHandled();
    void widgetMapping_data();
    void widgetMapping();
    void treeFollowsChildKeyPaths();
    void mainWindowPartsAndViewportsAreReported();
    void widgetsPlacedOnAMainWindowAreReportedAndPicked();
    void windowsInsideAWindowAreReported();
    void messageBoxPartsAreReportedAndPicked();
    void menuItemTitleLeavesOutTheShortcutAfterATab();
    void actionInSeveralMenusIsAnItemOfEach();
    void menuInSeveralPlacesListsItsItemsInEach_data();
    void menuInSeveralPlacesListsItsItemsInEach();
    void actionPickedInALaterMenuIsItsItemThere();
    void tabInAMenuTitleIsRefused_data();
    void tabInAMenuTitleIsRefused();
    void popUpItemsAreItsCellsMenu();
    void popUpItemPickedInItsOpenList();
    void dockWidgetsReportTheirContent_data();
    void dockWidgetsReportTheirContent();
    void everyTopLevelWindowIsReported_data();
    void everyTopLevelWindowIsReported();
    void windowsMadeOrUnmadeBetweenTreesAreReported();
    void indexesStayForTheConnection();
    void registryForgetsComponentsThatWent();
    void sameTreeGoesAsTheSameBytesUntilAValueChanges();
    void treeShowsWhatChangedSinceTheLastRead_data();
    void treeShowsWhatChangedSinceTheLastRead();
    void unchangedTreeIsNotReadAgain();
    void changesNothingAnnouncesShowInTheEnd();
    void treeReadOverSeveralTurnsSurvivesWidgetsGoing();
    void treeRequestsDuringAReadAreEachAnswered();
    void defaultSliceReadsALargeTreeOverSeveralTurns();
    void componentDictionaryHasEveryKey();
    void componentsOfOneClassInOtherRolesAreToldApart();
    void keysWithNoValueTravelAsNullAndUnansweredOnesAreLeftOut_data();
    void keysWithNoValueTravelAsNullAndUnansweredOnesAreLeftOut();
    void frameParentAndLayoutPlacement();
    void setPropertyChangesTheLiveObject_data();
    void setPropertyChangesTheLiveObject();
    void setPropertyThatCannotApplyChangesNothing_data();
    void setPropertyThatCannotApplyChangesNothing();
    void valueReadIsTakenBackWithoutChangingAnything_data();
    void valueReadIsTakenBackWithoutChangingAnything();
    void writeGrowingItsWindowIsUndone_data();
    void writeGrowingItsWindowIsUndone();
    void applicationsPendingLayoutIsNotTheWrites_data();
    void applicationsPendingLayoutIsNotTheWrites();
    void viewFrameIsBoundedAsItsWindowIs_data();
    void viewFrameIsBoundedAsItsWindowIs();
    void textViewDocumentsAreBounded();
    void unreadableRunsGoAsPlainText();
    void ownDocumentPastAPeersBoundsIsGivenBack_data();
    void ownDocumentPastAPeersBoundsIsGivenBack();
    void namedColourIsThePalettesOwn_data();
    void namedColourIsThePalettesOwn();
    void refusedKeyIsCutOnACharacterBoundary_data();
    void refusedKeyIsCutOnACharacterBoundary();
    void sliderTickMarksOverTheWholeIntRange();
    void refusedWriteIsAnswered_data();
    void refusedWriteIsAnswered();
    void partThatHasGoneIsNotWritten_data();
    void partThatHasGoneIsNotWritten();
    void peerGeometryOutsideTheBoundsIsRefused_data();
    void peerGeometryOutsideTheBoundsIsRefused();
    void imageNamesThatArePathsAreRefused_data();
    void imageNamesThatArePathsAreRefused();
    void themeIconsBeyondTheImageBoundAreRefused_data();
    void themeIconsBeyondTheImageBoundAreRefused();
    void iconLookUpsAreBoundedPerPeer();
    void iconNamesTheThemesHaveAreTakenAtAnyPace();
    void textWritesAreBoundedPerPeer();
    void pastThePeersTimeWritesAreRefusedAndOtherMessagesWait();
    void refusalsUseThePeersTimeToo();
    void linkSpendingAllHoldsNoOtherLink();
    void dialogAWriteOpensIsNotThePeersTime();
    void messagesDuringAWriteWaitInOrder();
    void firstReadOfALinkIsNotHeld();
    void numbersTheWidgetCannotTakeAreRefused_data();
    void numbersTheWidgetCannotTakeAreRefused();
    void shownTitleIsTheTextAsQtDrawsIt_data();
    void shownTitleIsTheTextAsQtDrawsIt();
    void passwordTextIsMasked_data();
    void passwordTextIsMasked();
    void snapshotIsPng();
    void hugeSnapshotIsScaledDown();
    void snapshotShowsWhatTheParentPaintsBehind_data();
    void snapshotShowsWhatTheParentPaintsBehind();
    void snapshotOfAWindowLeavesOutTheHighlight();
    void menuBarItemSnapshotIsItsOwnArea_data();
    void menuBarItemSnapshotIsItsOwnArea();
    void fractionalFrameIsPlacedOnWholeUnits();
    void selectionModeReportsClickInsteadOfActing();
    void selectComponentsHighlightsTheFirst();
    void selectionHighlightFollowsItsComponent_data();
    void selectionHighlightFollowsItsComponent();
    void selectionHighlightFramesOnlyTheShownPart_data();
    void selectionHighlightFramesOnlyTheShownPart();
    void columnHighlightFollowsItsSection_data();
    void columnHighlightFollowsItsSection();
    void malformedMessagesAreDropped_data();
    void malformedMessagesAreDropped();
    void nothingIsReportedBeforeTheTypes();
};

void CompanionSessionTest::getInfoComesFirst()
{
    Peer peer;
    QVERIFY(peer.sent.isEmpty());
    peer.session.start();
    QCOMPARE(peer.sent.size(), 1);
    const QVariantMap info = peer.sent.first();
    QCOMPARE(info.value(text("result")), text("get-info"));
    QCOMPARE(info.value(text("version")), QStringLiteral(OCELLAN_SHORT_VERSION));
    QCOMPARE(info.value(text("bundleName")), QCoreApplication::applicationName());
    QCOMPARE(info.value(text("bundleIdentifier")), text("org.ocellan.tests"));
    QVERIFY(!info.value(text("hostName")).toString().isEmpty());
    QCOMPARE(
        info.value(text("processIdentifier")).toLongLong(), QCoreApplication::applicationPid());
}

// A message whose handling throws (the host's code it runs, or memory running out) is dropped
// with a diagnostic that names it, within the delivery that handed it on, and the message
// after it in that delivery is handled.
void CompanionSessionTest::failingMessageIsDroppedAndTheNextHandled()
{
    QList<QVariantMap> sent;
    bool failing = true;
    CompanionSession session([&](const QVariantMap &message) {
        if (std::exchange(failing, false))
            throw std::bad_alloc();
        sent.append(message);
    });
    QStringList reports;
    const auto restore = platform::setCaughtFailureHandler(
        [&reports](const QString &reason) { reports.append(reason); });
    const auto restoreHandler = qScopeGuard([&] { platform::setCaughtFailureHandler(restore); });

    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(
            QRegularExpression::escape(text("Dropped the message \"get-image-resources\""))));
    // Both come in one pass of the connection's reading, itself an entry.
    platform::guardedCall("test.readingPass", [&] {
        session.receive(QVariantMap { { text("command"), text("get-image-resources") } });
        session.receive(QVariantMap { { text("command"), text("get-sound-resources") } });
    });
    QCOMPARE(reports, QStringList { text("companion.receive: std::bad_alloc") });
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().value(text("result")), QVariant(text("get-sound-resources")));
}

void CompanionSessionTest::widgetMapping_data()
{
    QTest::addColumn<WidgetFactory>("factory");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<QVariantMap>("properties");

    const QStringList control { "NSControl", "NSView" };
    QTest::newRow("push button") << WidgetFactory([]() -> QWidget * {
        return new QPushButton(text("OK"));
    }) << QStringList { "NSButton" } + control
                                 << QStringList { "NSButtonCategory" }
                                 << QVariantMap { { "title", text("OK") }, { "state", 0 },
                                        { "enabled", true }, { "hidden", false },
                                        { "allowsMixedState", false } };
    QTest::newRow("mixed check box")
        << WidgetFactory([]() -> QWidget * {
               auto *box = new QCheckBox(text("Maybe"));
               box->setTristate(true);
               box->setCheckState(Qt::PartiallyChecked);
               return box;
           })
        << QStringList { "NSButton" } + control << QStringList { "NSButtonCategory" }
        << QVariantMap { { "state", -1 }, { "allowsMixedState", true } };
    QTest::newRow("label") << WidgetFactory([]() -> QWidget * {
        auto *label = new QLabel(text("Name:"));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    }) << QStringList { "NSTextField" } + control
                           << QStringList { "NSTextFieldCategory" }
                           << QVariantMap { { "pzTitle", text("Name:") }, { "alignment", 1 } };
    QTest::newRow("password field")
        << WidgetFactory([]() -> QWidget * {
               auto *edit = new QLineEdit;
               edit->setEchoMode(QLineEdit::Password);
               edit->setPlaceholderText(text("secret"));
               return edit;
           })
        << QStringList { "NSSecureTextField", "NSTextField" } + control
        << QStringList { "NSSecureTextFieldCategory", "NSTextFieldCategory" }
        << QVariantMap { { "pzEchosBullets", true }, { "pzPlaceholderString", text("secret") } };
    QTest::newRow("editable combo box")
        << WidgetFactory([]() -> QWidget * {
               auto *combo = new QComboBox;
               combo->setEditable(true);
               combo->addItems({ text("a"), text("b") });
               combo->lineEdit()->setPlaceholderText(text("Search"));
               return combo;
           })
        << QStringList { "NSComboBox", "NSTextField" } + control
        << QStringList { "NSComboBoxCategory", "NSTextFieldCategory" }
        << QVariantMap { { "pzObjectValues", strings({ text("a"), text("b") }) },
               { "pzTitle", text("a") }, { "pzPlaceholderString", text("Search") } };
    QTest::newRow("pop-up combo box")
        << WidgetFactory([]() -> QWidget * {
               auto *combo = new QComboBox;
               combo->addItems({ text("a"), text("b") });
               combo->setCurrentIndex(1);
               return combo;
           })
        << QStringList { "NSPopUpButton", "NSButton" } + control
        << QStringList { "NSPopUpButtonCategory", "NSButtonCategory" }
        << QVariantMap { { "title", text("b") }, { "pullsDown", false } };
    QTest::newRow("slider") << WidgetFactory([]() -> QWidget * {
        auto *slider = new QSlider(Qt::Horizontal);
        slider->setRange(0, 10);
        slider->setValue(3);
        return slider;
    }) << QStringList { "NSSlider" } + control
                            << QStringList { "NSSliderCategory" }
                            << QVariantMap { { "minValue", 0 }, { "maxValue", 10 },
                                   { "doubleValue", 3 }, { "pzSliderType", 0 },
                                   { "numberOfTickMarks", 0 } };
    QTest::newRow("spin box") << WidgetFactory([]() -> QWidget * {
        auto *spin = new QSpinBox;
        spin->setRange(-5, 5);
        spin->setSingleStep(2);
        spin->setWrapping(true);
        return spin;
    }) << QStringList { "NSStepper" } + control
                              << QStringList { "NSStepperCategory" }
                              << QVariantMap { { "minValue", -5 }, { "maxValue", 5 },
                                     { "increment", 2 }, { "valueWraps", true } };
    QTest::newRow("progress bar") << WidgetFactory([]() -> QWidget * {
        auto *bar = new QProgressBar;
        bar->setValue(40);
        return bar;
    }) << QStringList { "NSProgressIndicator", "NSView" }
                                  << QStringList()
                                  << QVariantMap { { "doubleValue", 40 },
                                         { "indeterminate", false } };
    QTest::newRow("tab widget") << WidgetFactory([]() -> QWidget * {
        auto *tabs = new QTabWidget;
        tabs->addTab(new QWidget, text("One"));
        tabs->addTab(new QWidget, text("Two"));
        tabs->setCurrentIndex(1);
        return tabs;
    }) << QStringList { "NSTabView", "NSView" }
                                << QStringList()
                                << QVariantMap { { "pzNumberOfTabViewItems", 2 },
                                       { "pzCurrentTabViewItemIndex", 1 },
                                       { "pzTabViewItemIndexes", QVariantList { 0, 1 } },
                                       { "pzTabViewItemTitles",
                                           strings({ text("One"), text("Two") }) } };
    QTest::newRow("split view") << WidgetFactory([]() -> QWidget * {
        return new QSplitter(Qt::Horizontal);
    }) << QStringList { "NSSplitView", "NSView" }
                                << QStringList() << QVariantMap { { "pzVertical", 1 } };
    QTest::newRow("tree") << WidgetFactory([]() -> QWidget * {
        auto *tree = new QTreeWidget;
        tree->setHeaderLabels({ text("Item"), text("Value") });
        return tree;
    }) << QStringList { "NSOutlineView", "NSTableView" } + control
                          << QStringList()
                          << QVariantMap { { "pzNumberOfTableColumns", 2 },
                                 { "pzTableColumnTitles",
                                     strings({ text("Item"), text("Value") }) } };
    QTest::newRow("text edit") << WidgetFactory([]() -> QWidget * {
        auto *edit = new QTextEdit;
        edit->setReadOnly(true);
        return edit;
    }) << QStringList { "NSTextView", "NSText", "NSView" }
                               << QStringList() << QVariantMap { { "editable", false } };
    QTest::newRow("date edit") << WidgetFactory([]() -> QWidget * {
        return new QDateEdit(QDate(2001, 1, 2));
    }) << QStringList { "NSDatePicker" } + control
                               << QStringList { "NSDatePickerCategory" }
                               << QVariantMap { { "datePickerElements", 0xe0 },
                                      { "pzHasMinDate", true } };
    QTest::newRow("group box") << WidgetFactory(
        []() -> QWidget * { return new QGroupBox(text("Options")); })
                               << QStringList { "NSBox", "NSView" } << QStringList()
                               << QVariantMap { { "title", text("Options") },
                                      { "titlePosition", 2 } };
    QTest::newRow("plain widget") << WidgetFactory([]() -> QWidget * {
        auto *widget = new QWidget;
        widget->setObjectName(text("plain"));
        widget->setGeometry(7, 9, 30, 20);
        return widget;
    }) << QStringList { "NSView" } << QStringList()
                                  << QVariantMap { { "identifier", text("plain") },
                                         { "frame", rect(7, 9, 30, 20) },
                                         { "bounds", rect(0, 0, 30, 20) } };
}

void CompanionSessionTest::widgetMapping()
{
    QFETCH(WidgetFactory, factory);
    QFETCH(QStringList, types);
    QFETCH(QStringList, categories);
    QFETCH(QVariantMap, properties);

    QWidget window;
    QWidget *widget = factory();
    widget->setParent(&window);
    Peer peer;
    const QVariantMap component = peer.component(widget);
    QCOMPARE(component.value(text("types")), QVariant(strings(types)));
    QCOMPARE(component.value(text("categories")), QVariant(strings(categories)));
    const QVariantMap reported = component.value(text("properties")).toMap();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        QVERIFY2(platform::isEqual(reported.value(it.key()), it.value()),
            qPrintable(it.key() + text(" = ") + platform::describe(reported.value(it.key()))));
    // Keys the table lists but Qt cannot answer are left out, never sent as guesses.
    QVERIFY(!reported.contains(text("bezelStyle")));
    QVERIFY(!reported.contains(text("focusRingType")));
}

void CompanionSessionTest::treeFollowsChildKeyPaths()
{
    QMainWindow window;
    QMenu *fileMenu = window.menuBar()->addMenu(text("File"));
    QAction *open = fileMenu->addAction(text("Open"));
    QToolBar *toolBar = window.addToolBar(text("Tools"));
    toolBar->addAction(open);
    auto *tabs = new QTabWidget;
    auto *page = new QWidget;
    tabs->addTab(page, text("Page"));
    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    auto *button = new QPushButton(text("Go"));
    auto *table = new QTableWidget(1, 2);
    table->setHorizontalHeaderLabels({ text("A"), text("B") });
    layout->addWidget(button);
    layout->addWidget(tabs);
    layout->addWidget(table);
    window.setCentralWidget(central);
    QDialog dialog(&window);
    dialog.setWindowTitle(text("Settings"));

    Peer peer;
    const QVariantMap reply = peer.command("get-components");
    QCOMPARE(indexes(reply.value(text("rootComponents"))), { peer.index(qApp) });
    const QVariantMap tree = reply.value(text("components")).toMap();
    auto children = [&](QObject *object, Role role = Role::Object, int part = 0) {
        return indexes(tree.value(QString::number(peer.index(object, role, part)))
                           .toMap()
                           .value(text("components")));
    };

    const QVariantMap application = tree.value(QString::number(peer.index(qApp))).toMap();
    QCOMPARE(application.value(text("types")), QVariant(QVariantList { text("NSApplication") }));
    QVERIFY(children(qApp).contains(peer.index(window.menuBar())));
    QVERIFY(children(qApp).contains(peer.index(&window, Role::Window)));
    QVERIFY(!children(qApp).contains(peer.index(&dialog, Role::Window)));

    QCOMPARE(children(&window, Role::Window),
        (QList<quint64> {
            peer.index(&dialog, Role::Window), peer.index(toolBar), peer.index(&window) }));
    QCOMPARE(children(&window), { peer.index(central) });
    QCOMPARE(
        tree.value(QString::number(peer.index(&dialog, Role::Window))).toMap().value(text("types")),
        QVariant(QVariantList { text("NSPanel"), text("NSWindow") }));
    QCOMPARE(children(window.menuBar()), { peer.index(fileMenu->menuAction(), Role::MenuItem) });
    QCOMPARE(children(fileMenu->menuAction(), Role::MenuItem), { peer.index(fileMenu) });
    QCOMPARE(children(fileMenu), { peer.index(open, Role::MenuItem) });
    QCOMPARE(children(toolBar), { peer.index(open, Role::ToolbarItem) });
    QCOMPARE(children(open, Role::ToolbarItem), { peer.index(toolBar->widgetForAction(open)) });
    QCOMPARE(children(central),
        (QList<quint64> { peer.index(button), peer.index(tabs), peer.index(table) }));
    QCOMPARE(children(button), { peer.index(button, Role::Cell) });
    QCOMPARE(
        tree.value(QString::number(peer.index(button, Role::Cell))).toMap().value(text("types")),
        QVariant(QVariantList { text("NSButtonCell"), text("NSCell") }));
    QCOMPARE(children(tabs), { peer.index(tabs, Role::TabItem, 0) });
    QCOMPARE(children(tabs, Role::TabItem, 0), { peer.index(page) });
    QCOMPARE(children(table),
        (QList<quint64> {
            peer.index(table, Role::Column, 0), peer.index(table, Role::Column, 1) }));
    QCOMPARE(peer.properties(table, Role::Column, 1).value(text("pzHeaderCellTitle")), text("B"));
    // Every child named anywhere has its own dictionary.
    for (const QVariant &entry : tree) {
        for (quint64 child : indexes(entry.toMap().value(text("components"))))
            QVERIFY(tree.contains(QString::number(child)));
    }
}

void CompanionSessionTest::mainWindowPartsAndViewportsAreReported()
{
    QMainWindow window;
    auto *scrollArea = new QScrollArea;
    auto *content = new QLabel(text("content"));
    scrollArea->setWidget(content);
    window.setCentralWidget(scrollArea);
    auto *status = new QLabel(text("Ready"));
    window.statusBar()->addWidget(status);
    auto *docked = new QDockWidget(text("Docked"));
    auto *dockContent = new QLineEdit;
    docked->setWidget(dockContent);
    window.addDockWidget(Qt::LeftDockWidgetArea, docked);
    auto *floating = new QDockWidget(text("Floating"));
    window.addDockWidget(Qt::RightDockWidgetArea, floating);
    floating->setFloating(true);
    window.addToolBar(text("Tools"));

    Peer peer;
    const QVariantMap tree = peer.tree();
    auto entry = [&](QObject *object, Role role = Role::Object) {
        return tree.value(QString::number(peer.index(object, role))).toMap();
    };
    auto children = [&](QObject *object, Role role = Role::Object) {
        return indexes(entry(object, role).value(text("components")));
    };
    const QVariant view = QVariantList { text("NSView") };

    // The window's root view holds what the main window lays out besides bars and tool bars.
    QVERIFY(children(&window, Role::Window).contains(peer.index(&window)));
    QCOMPARE(children(&window),
        (QList<quint64> {
            peer.index(scrollArea), peer.index(docked), peer.index(window.statusBar()) }));
    QVERIFY(children(&window, Role::Window).contains(peer.index(floating, Role::Window)));
    // The status bar's own widgets, without its size grip.
    QCOMPARE(children(window.statusBar()), { peer.index(status) });
    QCOMPARE(entry(window.statusBar()).value(text("types")), view);
    QCOMPARE(entry(docked).value(text("types")), view);
    QVERIFY(children(docked).contains(peer.index(dockContent)));
    // The viewport stands between the scroll area and its content, as Qt has it.
    QCOMPARE(children(scrollArea), { peer.index(scrollArea->viewport()) });
    QCOMPARE(entry(scrollArea->viewport()).value(text("types")), view);
    QCOMPARE(children(scrollArea->viewport()), { peer.index(content) });
}

// A widget an application places on its main window itself (a label, an overlay, a custom
// menu widget) is one of the window's views, after the central widget, the docked dock widgets
// and the status bar, in Qt's order of its children; the bars and Qt's own widgets stay out.
void CompanionSessionTest::widgetsPlacedOnAMainWindowAreReportedAndPicked()
{
    QMainWindow window;
    QMenuBar *menuBar = window.menuBar();
    menuBar->addMenu(text("File"));
    QToolBar *toolBar = window.addToolBar(text("Tools"));
    auto *central = new QWidget;
    window.setCentralWidget(central);
    auto *label = new QLabel(text("On the window"), &window);
    label->setGeometry(300, 200, 120, 24);
    auto *first = new QDockWidget(text("First"));
    auto *second = new QDockWidget(text("Second"));
    window.addDockWidget(Qt::LeftDockWidgetArea, first);
    window.addDockWidget(Qt::LeftDockWidgetArea, second);
    // Tabbed dock widgets get a tab bar that Qt makes on the main window.
    window.tabifyDockWidget(first, second);
    QStatusBar *status = window.statusBar();
    auto *overlay = new QWidget(&window);
    overlay->setObjectName(text("overlay"));
    window.resize(500, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    Peer peer;
    const QVariantMap tree = peer.tree();
    const auto children = [&](QObject *object, Role role = Role::Object) {
        return indexes(tree.value(QString::number(peer.index(object, role)))
                           .toMap()
                           .value(text("components")));
    };
    QCOMPARE(children(&window),
        (QList<quint64> { peer.index(central), peer.index(first), peer.index(second),
            peer.index(status), peer.index(label), peer.index(overlay) }));
    QVERIFY(children(&window, Role::Window).contains(peer.index(toolBar)));
    QVERIFY(children(qApp).contains(peer.index(menuBar)));
    QCOMPARE(
        tree.value(QString::number(peer.index(label))).toMap().value(text("parent")).toULongLong(),
        peer.index(&window));

    // A click on the label picks the label, which the tree has.
    peer.command("set-selection-mode", { { text("enabled"), true } });
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(peer.sent.last().value(text("result")), text("get-selected-component"));
    QCOMPARE(peer.sent.last().value(text("component")).toULongLong(), peer.index(label));
    QVERIFY(peer.tree().contains(QString::number(peer.index(label))));
    // A click on the tabs of the dock widgets, which are Qt's, picks the window.
    auto *tabs = window.findChild<QTabBar *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(tabs && tabs->isVisible());
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QCOMPARE(
        peer.sent.last().value(text("component")).toULongLong(), peer.index(&window, Role::Window));

    // A custom menu widget is the application's own widget.
    auto *menuWidget = new QWidget;
    window.setMenuWidget(menuWidget);
    const QVariantMap later = peer.tree();
    QVERIFY(
        indexes(later.value(QString::number(peer.index(&window))).toMap().value(text("components")))
            .contains(peer.index(menuWidget)));
}

// Qt names the parts of a message box "qt_msgbox…": they are the box's text, icon and buttons,
// which the user finds and picks like any label and button.
void CompanionSessionTest::messageBoxPartsAreReportedAndPicked()
{
    QMessageBox box(QMessageBox::Question, text("Update"), text("Update the package lists?"),
        QMessageBox::Yes | QMessageBox::No);
    box.setInformativeText(text("This may take a while."));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    Peer peer;
    const QVariantMap tree = peer.tree();
    auto children = [&](QObject *object) {
        return indexes(
            tree.value(QString::number(peer.index(object))).toMap().value(text("components")));
    };
    auto *buttons = box.findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    for (const char *name :
        { "qt_msgbox_label", "qt_msgbox_informativelabel", "qt_msgboxex_icon_label" }) {
        auto *label = box.findChild<QLabel *>(text(name));
        QVERIFY2(label && children(&box).contains(peer.index(label)), name);
    }
    QVERIFY(children(&box).contains(peer.index(buttons)));
    QAbstractButton *yes = box.button(QMessageBox::Yes);
    QVERIFY(children(buttons).contains(peer.index(yes)));
    QVERIFY(children(buttons).contains(peer.index(box.button(QMessageBox::No))));
    QCOMPARE(peer.properties(yes).value(text("title")), yes->text());

    // A click on Yes picks Yes, not the box.
    peer.command("set-selection-mode", { { text("enabled"), true } });
    QTest::mouseClick(yes, Qt::LeftButton);
    QCOMPARE(peer.sent.last().value(text("result")), text("get-selected-component"));
    QCOMPARE(peer.sent.last().value(text("component")).toULongLong(), peer.index(yes));
    QVERIFY(box.isVisible());
}

// A menu draws the text after a tab as the item's shortcut: the title is what comes before it,
// and a new title keeps the shortcut.
void CompanionSessionTest::menuItemTitleLeavesOutTheShortcutAfterATab()
{
    QMainWindow window;
    QMenu *fileMenu = window.menuBar()->addMenu(text("&File"));
    QAction *withShortcut = fileMenu->addAction(text("&New project\tCtrl+N"));
    QAction *plain = fileMenu->addAction(text("&Close"));
    Peer peer;
    peer.tree();
    QCOMPARE(
        peer.properties(withShortcut, Role::MenuItem).value(text("title")), text("&New project"));
    QCOMPARE(peer.properties(plain, Role::MenuItem).value(text("title")), text("&Close"));

    peer.set(withShortcut, "title", text("&Open project"), Role::MenuItem);
    QCOMPARE(withShortcut->text(), text("&Open project\tCtrl+N"));
    peer.set(plain, "title", text("&Quit"), Role::MenuItem);
    QCOMPARE(plain->text(), text("&Quit"));
}

namespace {

// The entries of a tree's components listed under the component's "components".
QList<QVariantMap> childEntries(const QVariantMap &tree, quint64 index)
{
    QList<QVariantMap> entries;
    for (quint64 child :
        indexes(tree.value(QString::number(index)).toMap().value(text("components"))))
        entries.append(tree.value(QString::number(child)).toMap());
    return entries;
}

QString titleOf(const QVariantMap &entry)
{
    return entry.value(text("properties")).toMap().value(text("title")).toString();
}

// Icons come from the theme of that name in the folder until the returned guard goes.
[[nodiscard]] auto usingIconTheme(const QString &folder, const QString &name)
{
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QIcon::setThemeSearchPaths({ folder });
    QIcon::setThemeName(name);
    return qScopeGuard([searchPaths, themeName] {
        QIcon::setThemeSearchPaths(searchPaths);
        QIcon::setThemeName(themeName);
    });
}

} // namespace

// An application may show one action in several menus ("Hex view..." in the submenu of each
// kind of item): each menu has an item of its own for it, with the action's values, and an
// edit through any of them reaches the action, which every menu then shows.
void CompanionSessionTest::actionInSeveralMenusIsAnItemOfEach()
{
    QMainWindow window;
    QMenu *actionMenu = window.menuBar()->addMenu(text("Action"));
    auto *hexView = new QAction(text("Hex view..."), &window);
    QList<QMenu *> submenus;
    for (const char *name : { "Capsule", "Region", "Volume", "File", "Section" }) {
        submenus.append(actionMenu->addMenu(text(name)));
        submenus.last()->addAction(hexView);
        submenus.last()->addAction(text("Body of %1").arg(text(name)));
    }
    Peer peer;
    QVariantMap tree = peer.tree();
    QSet<quint64> items;
    for (QMenu *submenu : std::as_const(submenus)) {
        const QList<quint64> children = indexes(
            tree.value(QString::number(peer.index(submenu))).toMap().value(text("components")));
        QCOMPARE(children.size(), 2);
        const QVariantMap item = tree.value(QString::number(children.first())).toMap();
        QVERIFY2(!item.isEmpty(), qPrintable(submenu->title()));
        QCOMPARE(item.value(text("types")), QVariant(QVariantList { text("NSMenuItem") }));
        QCOMPARE(titleOf(item), text("Hex view..."));
        items.insert(children.first());
    }
    QCOMPARE(items.size(), submenus.size());

    const quint64 lastItem = indexes(
        tree.value(QString::number(peer.index(submenus.last()))).toMap().value(text("components")))
                                 .first();
    peer.command("set-property",
        { { text("component"), lastItem }, { text("key"), text("title") },
            { text("value"), text("Hex dump...") } });
    QCOMPARE(hexView->text(), text("Hex dump..."));
    tree = peer.tree();
    for (QMenu *submenu : std::as_const(submenus))
        QCOMPARE(titleOf(childEntries(tree, peer.index(submenu)).first()), text("Hex dump..."));
}

void CompanionSessionTest::menuInSeveralPlacesListsItsItemsInEach_data()
{
    QTest::addColumn<QString>("shape");
    // Where the menu looked at is listed, and the titles of its items in each place.
    QTest::addColumn<int>("places");
    QTest::addColumn<QStringList>("items");

    const QStringList trackItems { text("Add Track"), text("Remove Track") };
    QTest::newRow("menu bar and Edit") << text("edit") << 2 << trackItems;
    // An odd application: the tree stays finite, the menu's item for itself has no submenu.
    QTest::newRow("added to itself")
        << text("itself") << 1 << (trackItems + QStringList { text("Track") });
    QTest::newRow("added to its own submenu")
        << text("submenu") << 1 << (trackItems + QStringList { text("More") });
    // Ten levels whose two items share the next level's menu: the deepest would be listed in
    // 512 places.
    QTest::newRow("shared at every level")
        << text("doubling") << int(ComponentRegistry::maxPlaces) << QStringList { text("Leaf") };
}

// An application may show one menu in several places (a menu bar's "Track" also under "Edit"):
// the menu is listed with its items under each, as its own component there.
void CompanionSessionTest::menuInSeveralPlacesListsItsItemsInEach()
{
    QFETCH(QString, shape);
    QFETCH(int, places);
    QFETCH(QStringList, items);

    QMainWindow window;
    QMenu *edit = window.menuBar()->addMenu(text("Edit"));
    edit->addAction(text("Undo"));
    QMenu *track = window.menuBar()->addMenu(text("Track"));
    track->addAction(text("Add Track"));
    track->addAction(text("Remove Track"));
    QMenu *looked = track;
    if (shape == text("edit")) {
        edit->addMenu(track);
    } else if (shape == text("itself")) {
        track->addMenu(track);
    } else if (shape == text("submenu")) {
        track->addMenu(text("More"))->addMenu(track);
    } else {
        QMenu *level = track;
        track->clear();
        for (int depth = 0; depth < 10; ++depth) {
            auto *next = new QMenu(text("Level %1").arg(depth + 1), &window);
            for (const char *name : { "A", "B" })
                level->addAction(text(name))->setMenu(next);
            level = next;
        }
        level->addAction(text("Leaf"));
        looked = level;
    }
    Peer peer;
    const QVariantMap tree = peer.tree();
    QSet<quint64> listed;
    int found = 0;
    for (const QVariant &value : tree) {
        const QVariantMap entry = value.toMap();
        // The menu as itself: its items are its actions.
        if (entry.value(text("instance")).toULongLong() != quint64(quintptr(looked)))
            continue;
        ++found;
        QStringList titles;
        for (const QVariantMap &item :
            childEntries(tree, entry.value(text("index")).toULongLong())) {
            titles.append(titleOf(item));
            listed.insert(item.value(text("index")).toULongLong());
        }
        QCOMPARE(titles, items);
    }
    QCOMPARE(found, places);
    // Each place lists items of its own.
    QCOMPARE(listed.size(), places * items.size());
}

// A click on the shared action in an open menu picks the item of that menu.
void CompanionSessionTest::actionPickedInALaterMenuIsItsItemThere()
{
    QMainWindow window;
    auto *hexView = new QAction(text("Hex view..."), &window);
    QMenu *capsule = window.menuBar()->addMenu(text("Capsule"));
    QMenu *region = window.menuBar()->addMenu(text("Region"));
    capsule->addAction(hexView);
    region->addAction(text("Extract body..."));
    region->addAction(hexView);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Peer peer;
    const QVariantMap tree = peer.tree();
    const quint64 inRegion
        = indexes(tree.value(QString::number(peer.index(region))).toMap().value(text("components")))
              .last();

    region->popup(window.mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(region));
    peer.command("set-selection-mode", { { text("enabled"), true } });
    QTest::mouseClick(region, Qt::LeftButton, {}, region->actionGeometry(hexView).center());
    QCOMPARE(peer.sent.last().value(text("result")), text("get-selected-component"));
    QCOMPARE(peer.sent.last().value(text("component")).toULongLong(), inRegion);
    peer.command("set-selection-mode", { { text("enabled"), false } });
    region->hide();
}

void CompanionSessionTest::tabInAMenuTitleIsRefused_data()
{
    QTest::addColumn<QString>("title");

    QTest::newRow("4,096 tabs") << QString(4096, u'\t');
    QTest::newRow("tab between words") << text("Hex\tview");
    QTest::newRow("tab at the end") << text("Hex view\t");
}

// A menu takes what follows a tab as the shortcut, and a menu bar draws tabs as wide gaps: a
// title holding one would read back as something else, so it is refused, and the menu, the
// item and the tool bar item keep their titles.
void CompanionSessionTest::tabInAMenuTitleIsRefused()
{
    QFETCH(QString, title);

    QMainWindow window;
    QMenu *fileMenu = window.menuBar()->addMenu(text("&File"));
    QAction *open = fileMenu->addAction(text("&Open\tCtrl+O"));
    QToolBar *toolBar = window.addToolBar(text("Tools"));
    QAction *save = toolBar->addAction(text("Save"));
    Peer peer;
    peer.tree();
    const struct
    {
        QObject *object;
        Role role;
        const char *key;
    } writes[] = { { fileMenu, Role::Object, "title" }, { open, Role::MenuItem, "title" },
        { save, Role::ToolbarItem, "paletteLabel" } };
    for (const auto &write : writes) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(text("cannot hold a tab")));
        const QVariantMap answer = peer.command("set-property",
            { { text("component"), peer.index(write.object, write.role) },
                { text("key"), text(write.key) }, { text("value"), title } });
        QVERIFY2(
            answer.value(text("error")).toString().contains(text("cannot hold a tab")), write.key);
    }
    QCOMPARE(fileMenu->title(), text("&File"));
    QCOMPARE(open->text(), text("&Open\tCtrl+O"));
    QCOMPARE(save->text(), text("Save"));
    QCOMPARE(peer.properties(open, Role::MenuItem).value(text("title")), text("&Open"));
}

// A combo box that only offers its rows is a pop-up button: its cell's menu holds one item per
// row, titled as the row, the chosen row on and a disabled row disabled, as the list shows them.
void CompanionSessionTest::popUpItemsAreItsCellsMenu()
{
    QWidget window;
    auto *driver = new QComboBox(&window);
    driver->addItems({ text("alsa"), text("dummy"), text("firewire"), text("net") });
    driver->setCurrentIndex(2);
    auto *model = qobject_cast<QStandardItemModel *>(driver->model());
    QVERIFY(model);
    model->item(1)->setEnabled(false);
    auto *editable = new QComboBox(&window);
    editable->setEditable(true);
    editable->addItems({ text("one"), text("two") });
    Peer peer;
    QVariantMap tree = peer.tree();

    const QList<QVariantMap> menus = childEntries(tree, peer.index(driver, Role::Cell));
    QCOMPARE(menus.size(), 1);
    QCOMPARE(menus.first().value(text("types")), QVariant(QVariantList { text("NSMenu") }));
    const QList<QVariantMap> items
        = childEntries(tree, menus.first().value(text("index")).toULongLong());
    QCOMPARE(items.size(), 4);
    QStringList titles;
    QList<int> states;
    QList<bool> enabled;
    for (const QVariantMap &item : items) {
        QCOMPARE(item.value(text("types")), QVariant(QVariantList { text("NSMenuItem") }));
        const QVariantMap properties = item.value(text("properties")).toMap();
        titles.append(properties.value(text("title")).toString());
        states.append(properties.value(text("state")).toInt());
        enabled.append(properties.value(text("enabled")).toBool());
    }
    QCOMPARE(titles, (QStringList { text("alsa"), text("dummy"), text("firewire"), text("net") }));
    QCOMPARE(states, (QList<int> { 0, 0, 1, 0 }));
    QCOMPARE(enabled, (QList<bool> { true, false, true, true }));
    // An editable combo box has its rows as object values, and no menu.
    QVERIFY(childEntries(tree, peer.index(editable, Role::Cell)).isEmpty());

    // Choosing another row shows in the next read; an item turned on chooses its row.
    driver->setCurrentIndex(0);
    tree = peer.tree();
    const QList<QVariantMap> after = childEntries(tree,
        childEntries(tree, peer.index(driver, Role::Cell))
            .first()
            .value(text("index"))
            .toULongLong());
    QCOMPARE(after.at(0).value(text("properties")).toMap().value(text("state")).toInt(), 1);
    QCOMPARE(after.at(2).value(text("properties")).toMap().value(text("state")).toInt(), 0);
    peer.command("set-property",
        { { text("component"), after.at(3).value(text("index")) }, { text("key"), text("state") },
            { text("value"), 1 } });
    QCOMPARE(driver->currentIndex(), 3);
}

// A click in a pop-up's open list picks the item under the pointer, which the tree holds.
void CompanionSessionTest::popUpItemPickedInItsOpenList()
{
    QWidget window;
    auto *driver = new QComboBox(&window);
    driver->addItems({ text("alsa"), text("dummy"), text("firewire") });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Peer peer;
    const QVariantMap tree = peer.tree();
    const QList<QVariantMap> items = childEntries(tree,
        childEntries(tree, peer.index(driver, Role::Cell))
            .first()
            .value(text("index"))
            .toULongLong());
    QCOMPARE(items.size(), 3);

    driver->showPopup();
    QAbstractItemView *list = driver->view();
    QTRY_VERIFY(list->isVisible());
    peer.command("set-selection-mode", { { text("enabled"), true } });
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
        list->visualRect(driver->model()->index(2, 0)).center());
    QCOMPARE(peer.sent.last().value(text("result")), text("get-selected-component"));
    QCOMPARE(peer.sent.last().value(text("component")), items.at(2).value(text("index")));
    QCOMPARE(driver->currentIndex(), 0);
    peer.command("set-selection-mode", { { text("enabled"), false } });
    driver->hidePopup();
}

// An application that lays windows out inside its own (an MDI area, dock widgets holding
// main windows) has its widgets there as much as anywhere.
void CompanionSessionTest::windowsInsideAWindowAreReported()
{
    QMainWindow window;
    auto *area = new QMdiArea;
    window.setCentralWidget(area);
    auto *form = new QWidget;
    auto *formButton = new QPushButton(text("In the form"), form);
    QMdiSubWindow *subWindow = area->addSubWindow(form);
    auto *dock = new QDockWidget(text("Tool"));
    auto *tool = new QMainWindow;
    auto *toolButton = new QPushButton(text("In the tool"));
    tool->setCentralWidget(toolButton);
    dock->setWidget(tool);
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);

    Peer peer;
    const QVariantMap tree = peer.tree();
    auto children = [&](QObject *object) {
        return indexes(
            tree.value(QString::number(peer.index(object))).toMap().value(text("components")));
    };
    // The viewport stands between the area and its sub-windows, as Qt has it.
    QCOMPARE(children(area), { peer.index(area->viewport()) });
    QVERIFY(children(area->viewport()).contains(peer.index(subWindow)));
    QVERIFY(children(subWindow).contains(peer.index(form)));
    QVERIFY(children(form).contains(peer.index(formButton)));
    QVERIFY(children(dock).contains(peer.index(tool)));
    QVERIFY(children(tool).contains(peer.index(toolButton)));
}

void CompanionSessionTest::dockWidgetsReportTheirContent_data()
{
    QTest::addColumn<QString>("dockName");
    QTest::addColumn<QString>("contentName");
    QTest::addColumn<bool>("titleBar");
    QTest::addColumn<bool>("floating");

    QTest::newRow("unnamed") << QString() << QString() << false << false;
    // Applications name their own widgets "qt_…" too; only Qt's own names are plumbing.
    QTest::newRow("named by the application with Qt's prefix")
        << text("qt_designer_widgetbox_dock") << text("qt_designer_widgetbox") << false << false;
    QTest::newRow("with a title bar of its own")
        << text("qt_designer_propertyeditor_dock") << text("qt_designer_propertyeditor") << true
        << false;
    QTest::newRow("floating, named with Qt's prefix")
        << text("qt_designer_objectinspector_dock") << text("qt_designer_objectinspector") << false
        << true;
}

// A dock widget holds its content (often a main window of its own) and a custom title bar;
// its float and close buttons are Qt's own.
void CompanionSessionTest::dockWidgetsReportTheirContent()
{
    QFETCH(QString, dockName);
    QFETCH(QString, contentName);
    QFETCH(bool, titleBar);
    QFETCH(bool, floating);

    QMainWindow window;
    window.setCentralWidget(new QLabel(text("Forms")));
    auto *dock = new QDockWidget(text("Widget Box"));
    dock->setObjectName(dockName);
    auto *content = new QMainWindow;
    content->setObjectName(contentName);
    auto *button = new QPushButton(text("In the dock"));
    content->setCentralWidget(button);
    dock->setWidget(content);
    QLabel *title = titleBar ? new QLabel(text("Title")) : nullptr;
    if (title) {
        title->setObjectName(text("qt_designer_title"));
        dock->setTitleBarWidget(title);
    }
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    if (floating)
        dock->setFloating(true);

    Peer peer;
    const QVariantMap tree = peer.tree();
    auto children = [&](QObject *object, Role role = Role::Object) {
        return indexes(tree.value(QString::number(peer.index(object, role)))
                           .toMap()
                           .value(text("components")));
    };
    if (floating) {
        QVERIFY(children(&window, Role::Window).contains(peer.index(dock, Role::Window)));
        QCOMPARE(children(dock, Role::Window), { peer.index(dock) });
    } else {
        QVERIFY(children(&window).contains(peer.index(dock)));
    }
    QList<quint64> expected { peer.index(content) };
    if (title)
        expected.append(peer.index(title));
    QCOMPARE(children(dock), expected);
    QCOMPARE(children(content), { peer.index(button) });
}

void CompanionSessionTest::everyTopLevelWindowIsReported_data()
{
    QTest::addColumn<QString>("mainName");
    QTest::addColumn<QString>("toolName");
    QTest::addColumn<bool>("toolOfAMenu");

    QTest::newRow("unnamed") << QString() << QString() << false;
    // An application with windows only, named "qt_…" by the application itself.
    QTest::newRow("named by the application with Qt's prefix")
        << text("qt_designer_widgetbox") << text("qt_designer_propertyeditor") << false;
    // The menu is no reported window: the tool window belongs to the menu's window.
    QTest::newRow("tool window of a menu") << QString() << text("tool") << true;
}

// Each top-level window is reported once: a window without a parent under the application, any
// other under the nearest reported window above it.
void CompanionSessionTest::everyTopLevelWindowIsReported()
{
    QFETCH(QString, mainName);
    QFETCH(QString, toolName);
    QFETCH(bool, toolOfAMenu);

    QMainWindow window;
    window.setObjectName(mainName);
    QMenu *fileMenu = window.menuBar()->addMenu(text("File"));
    auto *box = new QLabel(text("Widget box"));
    window.setCentralWidget(box);
    auto *tool = new QWidget(toolOfAMenu ? static_cast<QWidget *>(fileMenu) : &window, Qt::Tool);
    tool->setObjectName(toolName);
    auto *field = new QLineEdit(tool);
    QWidget form(&window, Qt::Window);
    form.setObjectName(text("Form"));
    auto *formButton = new QPushButton(text("In the form"), &form);

    Peer peer;
    const QVariantMap tree = peer.tree();
    auto children = [&](QObject *object, Role role = Role::Object) {
        return indexes(tree.value(QString::number(peer.index(object, role)))
                           .toMap()
                           .value(text("components")));
    };
    QVERIFY(children(qApp).contains(peer.index(&window, Role::Window)));
    QVERIFY(children(qApp).contains(peer.index(window.menuBar())));
    QCOMPARE(children(window.menuBar()), { peer.index(fileMenu->menuAction(), Role::MenuItem) });
    const QList<quint64> windows = children(&window, Role::Window);
    QVERIFY(windows.contains(peer.index(tool, Role::Window)));
    QVERIFY(windows.contains(peer.index(&form, Role::Window)));
    QCOMPARE(children(&window), { peer.index(box) });
    QCOMPARE(children(tool), { peer.index(field) });
    QCOMPARE(children(&form), { peer.index(formButton) });
    // No window is named twice.
    QSet<quint64> named;
    for (const QVariant &entry : tree) {
        for (quint64 child : indexes(entry.toMap().value(text("components")))) {
            QVERIFY2(!named.contains(child), "a component named by two parents");
            named.insert(child);
        }
    }
}

// The top-level widgets found for one tree serve the next unless a widget may have become a
// window since: a widget made a window, a window made a child or a window again and new windows
// each show in the tree after, once.
void CompanionSessionTest::windowsMadeOrUnmadeBetweenTreesAreReported()
{
    QWidget window;
    auto *panel = new QWidget(&window);
    auto *field = new QLineEdit(panel);
    QWidget other;
    Peer peer;
    QVariantMap tree = peer.tree();
    auto children = [&](QObject *object, Role role = Role::Object) {
        return indexes(tree.value(QString::number(peer.index(object, role)))
                           .toMap()
                           .value(text("components")));
    };
    QVERIFY(children(qApp).contains(peer.index(&other, Role::Window)));

    panel->setWindowFlags(Qt::Window);
    tree = peer.tree();
    QVERIFY(children(&window, Role::Window).contains(peer.index(panel, Role::Window)));
    QVERIFY(!children(&window).contains(peer.index(panel)));
    QCOMPARE(children(panel), { peer.index(field) });

    other.setParent(&window);
    tree = peer.tree();
    QVERIFY(!children(qApp).contains(peer.index(&other, Role::Window)));
    QVERIFY(children(&window).contains(peer.index(&other)));

    // A window again, it is named once.
    other.setParent(nullptr);
    tree = peer.tree();
    QCOMPARE(children(qApp).count(peer.index(&other, Role::Window)), 1);

    QWidget fresh;
    tree = peer.tree();
    QVERIFY(children(qApp).contains(peer.index(&fresh, Role::Window)));

    // More windows made between two trees than are noted one by one: all are found.
    std::vector<std::unique_ptr<QWidget>> many(1500);
    for (std::unique_ptr<QWidget> &made : many)
        made = std::make_unique<QWidget>();
    tree = peer.tree();
    const QList<quint64> windows = children(qApp);
    for (const std::unique_ptr<QWidget> &made : many)
        QVERIFY(windows.contains(peer.index(made.get(), Role::Window)));
}

void CompanionSessionTest::indexesStayForTheConnection()
{
    QWidget window;
    auto *kept = new QLabel(text("kept"), &window);
    auto *doomed = new QLabel(text("doomed"), &window);
    Peer peer;
    const QVariantMap first = peer.tree();
    const quint64 keptIndex = peer.index(kept);
    const quint64 doomedIndex = peer.index(doomed);
    QVERIFY(first.contains(QString::number(doomedIndex)));

    delete doomed;
    auto *newcomer = new QLabel(text("new"), &window);
    const QVariantMap second = peer.tree();
    QCOMPARE(peer.index(kept), keptIndex);
    QVERIFY(second.contains(QString::number(keptIndex)));
    QVERIFY(!second.contains(QString::number(doomedIndex)));
    QVERIFY(peer.index(newcomer) != doomedIndex);
    // A gone object's index names nothing any more.
    QVERIFY(peer.command("get-properties", { { text("component"), doomedIndex } }).isEmpty());
}

// A host that keeps making and deleting widgets does not make the registry grow with every one
// it ever reported.
void CompanionSessionTest::registryForgetsComponentsThatWent()
{
    QWidget window;
    Peer peer;
    constexpr int rounds = 30;
    constexpr int perRound = 100;
    for (int round = 0; round < rounds; ++round) {
        QList<QLabel *> labels;
        for (int i = 0; i < perRound; ++i)
            labels.append(new QLabel(text("Label"), &window));
        QVERIFY(peer.tree().contains(QString::number(peer.index(labels.last()))));
        qDeleteAll(labels);
    }
    peer.tree();
    QVERIFY2(peer.session.registry().count() < rounds * perRound / 3,
        qPrintable(QString::number(peer.session.registry().count())));
}

// The connection keeps each tree's archived bytes; a tree read the same as the last one is
// sent as those bytes, and one where a value changed is built and archived again.
void CompanionSessionTest::sameTreeGoesAsTheSameBytesUntilAValueChanges()
{
    QWidget window;
    auto *button = new QPushButton(text("before"), &window);
    QList<companion::Reply> replies;
    CompanionSession session([&replies](const companion::Reply &reply) { replies.append(reply); });
    session.receive(QVariantMap { { text("command"), text("set-types") },
        { text("types"), PZTypesFactory().createTypes() } });
    const auto readTree = [&] {
        const qsizetype before = replies.size();
        session.receive(QVariantMap { { text("command"), text("get-components") } });
        (void)QTest::qWaitFor([&] { return replies.size() > before; }, 20000);
        return replies.size() > before ? replies.last() : companion::Reply(QVariantMap());
    };
    const auto buttonTitle = [&](const companion::Reply &reply) {
        const quint64 index = session.registry().indexOf(button, Role::Object, 0);
        return reply.message()
            .value(text("components"))
            .toMap()
            .value(QString::number(index))
            .toMap()
            .value(text("properties"))
            .toMap()
            .value(text("title"));
    };

    const companion::Reply first = readTree();
    QVERIFY(!first.repeatedArchive());
    QCOMPARE(buttonTitle(first), QVariant(text("before")));
    const auto firstArchive = keptArchive("first tree");
    first.keepArchive(firstArchive);
    const companion::Reply same = readTree();
    QCOMPARE(same.repeatedArchive(), firstArchive);
    same.keepArchive(same.repeatedArchive());

    button->setText(text("after"));
    const companion::Reply changed = readTree();
    QVERIFY(!changed.repeatedArchive());
    QCOMPARE(buttonTitle(changed), QVariant(text("after")));
    // An archive that never went (the connection dropped it) is not sent again either.
    const companion::Reply unsent = readTree();
    QVERIFY(!unsent.repeatedArchive());
}

void CompanionSessionTest::treeShowsWhatChangedSinceTheLastRead_data()
{
    QTest::addColumn<FixtureChange>("change");
    QTest::addColumn<FixtureCheck>("check");

    QTest::newRow("label retitled")
        << FixtureChange([](ChangeFixture &f) { f.label->setText(text("Renamed")); })
        << FixtureCheck([](ChangeFixture &f, const QVariantMap &tree) {
               return f.properties(tree, f.label).value(text("pzTitle")) == text("Renamed");
           });
    QTest::newRow("line edited") << FixtureChange([](ChangeFixture &f) {
        f.edit->setText(text("Typed"));
    }) << FixtureCheck([](ChangeFixture &f, const QVariantMap &tree) {
        return f.properties(tree, f.edit).value(text("pzTitle")) == text("Typed");
    });
    QTest::newRow("box checked") << FixtureChange([](ChangeFixture &f) {
        f.check->setChecked(true);
    }) << FixtureCheck([](ChangeFixture &f, const QVariantMap &tree) {
        return f.properties(tree, f.check).value(text("state")).toInt() == 1;
    });
    QTest::newRow("slider moved") << FixtureChange([](ChangeFixture &f) {
        f.slider->setValue(42);
    }) << FixtureCheck([](ChangeFixture &f, const QVariantMap &tree) {
        return f.properties(tree, f.slider).value(text("doubleValue")).toInt() == 42;
    });
    QTest::newRow("widget renamed")
        << FixtureChange([](ChangeFixture &f) { f.label->setObjectName(text("renamed")); })
        << FixtureCheck([](ChangeFixture &f, const QVariantMap &tree) {
               return f.properties(tree, f.label).value(text("identifier")) == text("renamed");
           });
    QTest::newRow("button placed by hand")
        << FixtureChange([](ChangeFixture &f) { f.button->setGeometry(3, 4, 50, 20); })
        << FixtureCheck([](ChangeFixture &f, const QVariantMap &tree) {
               return f.properties(tree, f.button).value(text("frame")) == rect(3, 4, 50, 20);
           });
    QTest::newRow("button added") << FixtureChange([](ChangeFixture &f) {
        f.box->layout()->addWidget(new QPushButton(text("Added")));
    }) << FixtureCheck([](ChangeFixture &f, const QVariantMap &tree) {
        const QList<QPushButton *> buttons = f.box->findChildren<QPushButton *>();
        return buttons.size() == 2 && tree.contains(QString::number(f.peer->index(buttons.last())))
            && indexes(
                tree.value(QString::number(f.peer->index(f.box))).toMap().value(text("components")))
                   .contains(f.peer->index(buttons.last()));
    });
    QTest::newRow("button removed") << FixtureChange([](ChangeFixture &f) {
        delete f.button;
        f.button = nullptr;
    }) << FixtureCheck([](ChangeFixture &f, const QVariantMap &tree) {
        return indexes(
            tree.value(QString::number(f.peer->index(f.box))).toMap().value(text("components")))
            .isEmpty();
    });
    QTest::newRow("label hidden") << FixtureChange([](ChangeFixture &f) {
        f.label->hide();
    }) << FixtureCheck([](ChangeFixture &f, const QVariantMap &tree) {
        return f.properties(tree, f.label).value(text("hidden")).toBool();
    });
    QTest::newRow("tab retitled") << FixtureChange([](ChangeFixture &f) {
        f.tabs->setTabText(1, text("Later"));
    }) << FixtureCheck([](ChangeFixture &f, const QVariantMap &tree) {
        return f.properties(tree, f.tabs, Role::TabItem, 1).value(text("label")) == text("Later");
    });
    QTest::newRow("menu item retitled") << FixtureChange([](ChangeFixture &f) {
        f.open->setText(text("Reopen"));
    }) << FixtureCheck([](ChangeFixture &f, const QVariantMap &tree) {
        return f.properties(tree, f.open, Role::MenuItem).value(text("title")) == text("Reopen");
    });
    QTest::newRow("window retitled") << FixtureChange([](ChangeFixture &f) {
        f.window.setWindowTitle(text("Retitled"));
    }) << FixtureCheck([](ChangeFixture &f, const QVariantMap &tree) {
        return f.properties(tree, &f.window, Role::Window).value(text("title")) == text("Retitled");
    });
    QTest::newRow("window modified")
        << FixtureChange([](ChangeFixture &f) { f.window.setWindowModified(true); })
        << FixtureCheck([](ChangeFixture &f, const QVariantMap &tree) {
               return f.properties(tree, &f.window, Role::Window).value(text("documentEdited"))
                   == QVariant(true);
           });
    QTest::newRow("label given a buddy") << FixtureChange([](ChangeFixture &f) {
        f.label->setBuddy(f.edit);
    }) << FixtureCheck([](ChangeFixture &f, const QVariantMap &tree) {
        return f.properties(tree, f.label, Role::Cell).value(text("pzShownTitle")) == text("Label");
    });
    QTest::newRow("window opened")
        << FixtureChange([](ChangeFixture &f) { f.other = std::make_unique<QWidget>(); })
        << FixtureCheck([](ChangeFixture &f, const QVariantMap &tree) {
               return f.other
                   && f.children(tree, qApp).contains(f.peer->index(f.other.get(), Role::Window));
           });
    QTest::newRow("label made a window")
        << FixtureChange([](ChangeFixture &f) { f.label->setWindowFlags(Qt::Window); })
        << FixtureCheck([](ChangeFixture &f, const QVariantMap &tree) {
               return f.children(tree, &f.window, Role::Window)
                   .contains(f.peer->index(f.label, Role::Window));
           });
    QTest::newRow("label disabled")
        << FixtureChange([](ChangeFixture &f) { f.check->setEnabled(false); })
        << FixtureCheck([](ChangeFixture &f, const QVariantMap &tree) {
               return f.properties(tree, f.check).value(text("enabled")) == QVariant(false);
           });
    QTest::newRow("label's font resized") << FixtureChange([](ChangeFixture &f) {
        QFont font = f.label->font();
        font.setPointSize(31);
        f.label->setFont(font);
    }) << FixtureCheck([](ChangeFixture &f, const QVariantMap &tree) {
        return f.properties(tree, f.label).value(text("font")).value<platform::Font>().size == 31;
    });
    QTest::newRow("written by Ocellan")
        << FixtureChange([](ChangeFixture &f) { f.peer->set(f.label, "alignment", 2); })
        << FixtureCheck([](ChangeFixture &f, const QVariantMap &tree) {
               return f.properties(tree, f.label).value(text("alignment")).toInt() == 2;
           });
}

// Only what changed is read again (nothing is rechecked here): each change shows in the next
// tree, and the tree read after it is the same again.
void CompanionSessionTest::treeShowsWhatChangedSinceTheLastRead()
{
    QFETCH(FixtureChange, change);
    QFETCH(FixtureCheck, check);
    ChangeFixture fixture;
    Peer peer;
    fixture.peer = &peer;
    peer.session.setTreeRecheck(0, std::chrono::nanoseconds(0));
    const QVariantMap before = peer.tree();
    QVERIFY(!check(fixture, before));
    const quint64 readBefore = peer.session.componentsRead();
    change(fixture);
    const QVariantMap after = peer.tree();
    QVERIFY(check(fixture, after));
    QVERIFY2(peer.session.componentsRead() - readBefore < quint64(before.size()) / 2,
        "the whole tree was read again");
    QCOMPARE(peer.tree(), after);
}

// A tree read where nothing changed reads only the application and its windows, and goes as
// the same bytes; the resource names are not worked out again either.
void CompanionSessionTest::unchangedTreeIsNotReadAgain()
{
    ChangeFixture fixture;
    QList<companion::Reply> replies;
    CompanionSession session([&replies](const companion::Reply &reply) { replies.append(reply); });
    session.receive(QVariantMap { { text("command"), text("set-types") },
        { text("types"), PZTypesFactory().createTypes() } });
    session.setTreeRecheck(0, std::chrono::nanoseconds(0));
    const auto ask = [&](const char *command) {
        const qsizetype before = replies.size();
        session.receive(QVariantMap { { text("command"), text(command) } });
        (void)QTest::qWaitFor([&] { return replies.size() > before; }, 20000);
        return replies.size() > before ? replies.last() : companion::Reply(QVariantMap());
    };
    const companion::Reply first = ask("get-components");
    const qsizetype components = first.message().value(text("components")).toMap().size();
    QVERIFY(components > 20);
    const auto firstArchive = keptArchive("first tree");
    first.keepArchive(firstArchive);
    const QVariantMap images = ask("get-image-resources").message();
    const quint64 readBefore = session.componentsRead();

    const companion::Reply second = ask("get-components");
    QCOMPARE(second.repeatedArchive(), firstArchive);
    // The application and the main window as a window.
    QCOMPARE(session.componentsRead() - readBefore, quint64(2));
    QCOMPARE(ask("get-image-resources").message(), images);
}

// A change that neither an event nor a glance shows (the alignment of a label never shown)
// is found by the recheck, which goes through the tree a little at each read.
void CompanionSessionTest::changesNothingAnnouncesShowInTheEnd()
{
    ChangeFixture fixture;
    Peer peer;
    fixture.peer = &peer;
    peer.session.setTreeRecheck(3, std::chrono::nanoseconds(0));
    const qsizetype components = peer.tree().size();
    fixture.label->setAlignment(Qt::AlignRight);
    int reads = 0;
    while (fixture.properties(peer.tree(), fixture.label).value(text("alignment")).toInt() != 1
        && reads < components)
        ++reads;
    QVERIFY2(reads < components, "the recheck never reached the label");
    QVERIFY2(reads > 0, "the label was read again at once");
}

void CompanionSessionTest::treeReadOverSeveralTurnsSurvivesWidgetsGoing()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QList<QGroupBox *> groups;
    for (int group = 0; group < 4; ++group) {
        groups.append(new QGroupBox(text("Group %1").arg(group)));
        auto *groupLayout = new QVBoxLayout(groups.last());
        for (int i = 0; i < 10; ++i)
            groupLayout->addWidget(new QPushButton(text("Button %1").arg(i)));
        layout->addWidget(groups.last());
    }
    Peer peer;
    peer.session.setTreeSlice(std::chrono::nanoseconds(0));
    const qsizetype before = peer.sent.size();
    peer.session.receive(QVariantMap { { text("command"), text("get-components") } });
    QVERIFY(peer.session.isReadingTree());
    // The event loop runs between slices; the host deletes and moves widgets meanwhile.
    QTest::qWait(1);
    delete groups.takeLast();
    groups.first()->setParent(groups.last());
    QTRY_VERIFY_WITH_TIMEOUT(peer.sent.size() > before, 20000);

    const QVariantMap tree = peer.sent.last().value(text("components")).toMap();
    QSet<quint64> named;
    for (const QVariant &entry : tree) {
        for (quint64 child : indexes(entry.toMap().value(text("components")))) {
            QVERIFY2(tree.contains(QString::number(child)), "a child without its entry");
            QVERIFY2(!named.contains(child), "a component named by two parents");
            named.insert(child);
        }
    }
    QVERIFY(tree.contains(QString::number(peer.index(&window))));
    QVERIFY(tree.contains(QString::number(peer.index(groups.at(1)))));
}

void CompanionSessionTest::treeRequestsDuringAReadAreEachAnswered()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    for (int i = 0; i < 10; ++i)
        layout->addWidget(new QPushButton(text("Button %1").arg(i)));
    Peer peer;
    peer.session.setTreeSlice(std::chrono::nanoseconds(0));
    const qsizetype components = peer.tree().size();
    const qsizetype before = peer.sent.size();
    // Each slice reads at least a component: a read takes at most a slice for each component,
    // and checking the tree before as many again. A read that makes no headway fails at this
    // bound rather than at the suite's time limit.
    const quint64 sliceBound = peer.session.treeSlicesRun() + 3 * 2 * quint64(components + 1);
    for (int i = 0; i < 3; ++i)
        peer.session.receive(QVariantMap { { text("command"), text("get-components") } });
    QTRY_VERIFY_WITH_TIMEOUT(
        peer.sent.size() == before + 3 || peer.session.treeSlicesRun() > sliceBound, 20000);
    QVERIFY2(peer.session.treeSlicesRun() <= sliceBound,
        qPrintable(text("the reads took %1 slices for %2 components")
                       .arg(peer.session.treeSlicesRun())
                       .arg(components)));
    QCOMPARE(peer.sent.size(), before + 3);
    for (qsizetype i = before; i < peer.sent.size(); ++i) {
        QCOMPARE(peer.sent.at(i).value(text("result")), text("get-components"));
        QVERIFY(peer.sent.at(i)
                    .value(text("components"))
                    .toMap()
                    .contains(QString::number(peer.index(&window))));
    }
}

// The slice is a time (6 ms by default, counted in nanoseconds): a tree of thousands of widgets
// takes longer than one slice, so the host's event loop runs between its parts.
void CompanionSessionTest::defaultSliceReadsALargeTreeOverSeveralTurns()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    for (int group = 0; group < 40; ++group) {
        auto *box = new QGroupBox(text("Group %1").arg(group));
        auto *boxLayout = new QVBoxLayout(box);
        for (int i = 0; i < 50; ++i)
            boxLayout->addWidget(new QPushButton(text("Button %1").arg(i)));
        layout->addWidget(box);
    }
    Peer peer;
    QCOMPARE(CompanionSession::defaultTreeSlice, std::chrono::milliseconds(6));
    const qsizetype before = peer.sent.size();
    int turns = 0;
    QTimer counter;
    QObject::connect(&counter, &QTimer::timeout, [&] {
        if (peer.session.isReadingTree())
            ++turns;
    });
    counter.start(0);
    peer.session.receive(QVariantMap { { text("command"), text("get-components") } });
    // The first slice ran inside receive() and stopped with the tree unfinished.
    QVERIFY(peer.session.isReadingTree());
    QCOMPARE(peer.sent.size(), before);
    QTRY_VERIFY_WITH_TIMEOUT(peer.sent.size() > before, 60000);
    QVERIFY2(turns >= 1, "the event loop never ran during the read");
    const QVariantMap tree = peer.sent.last().value(text("components")).toMap();
    QVERIFY(tree.size() > 2000);
}

void CompanionSessionTest::componentDictionaryHasEveryKey()
{
    QWidget window;
    auto *button = new QPushButton(text("OK"), &window);
    Peer peer;
    const QVariantMap component = peer.component(button);
    const QStringList keys { "bundlePath", "categories", "class", "components", "image", "index",
        "instance", "layoutManaged", "parent", "properties", "superclasses", "types" };
    QCOMPARE(component.keys(), keys);
    QCOMPARE(component.value(text("index")).toULongLong(), peer.index(button));
    QCOMPARE(component.value(text("instance")).toULongLong(), quint64(quintptr(button)));
    QCOMPARE(component.value(text("class")), text("QPushButton"));
    QVERIFY(component.value(text("superclasses")).toString().startsWith(text("QAbstractButton")));
    QVERIFY(!component.value(text("bundlePath")).toString().isEmpty());
    QVERIFY(platform::isNullObject(component.value(text("image"))));
}

// Components of one class share what the class and the role decide, so each role of an object
// keeps its own class name, superclasses, types and keys; a key the object cannot answer is
// left out, as "get-properties" leaves it out.
void CompanionSessionTest::componentsOfOneClassInOtherRolesAreToldApart()
{
    QMainWindow window;
    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    auto *first = new QPushButton(text("First"));
    auto *second = new QPushButton(text("Second"));
    auto *tabs = new QTabWidget;
    tabs->addTab(new QLabel(text("Page")), text("Tab"));
    auto *table = new QTableWidget(2, 2);
    auto *plain = new QLineEdit(text("Plain"));
    auto *secret = new QLineEdit(text("Secret"));
    secret->setEchoMode(QLineEdit::Password);
    for (QWidget *widget :
        std::initializer_list<QWidget *> { first, second, tabs, table, plain, secret })
        layout->addWidget(widget);
    window.setCentralWidget(central);
    Peer peer;
    const QVariantMap tree = peer.tree();
    const auto entry = [&](QObject *object, Role role, int part = 0) {
        return tree.value(QString::number(peer.index(object, role, part))).toMap();
    };
    const auto firstTypes = [](const QVariantMap &component) {
        return component.value(text("types")).toList().value(0).toString();
    };

    struct Expected
    {
        QVariantMap component;
        const char *className;
        const char *superclassesStart;
        const char *type;
    };
    const Expected cases[] {
        { entry(first, Role::Object), "QPushButton", "QAbstractButton", "NSButton" },
        { entry(second, Role::Object), "QPushButton", "QAbstractButton", "NSButton" },
        { entry(first, Role::Cell), "QPushButton.cell", "QPushButton, QAbstractButton",
            "NSButtonCell" },
        { entry(second, Role::Cell), "QPushButton.cell", "QPushButton, QAbstractButton",
            "NSButtonCell" },
        { entry(tabs, Role::Object), "QTabWidget", "QWidget", "NSTabView" },
        { entry(tabs, Role::TabItem), "QTabWidget.tab", "QTabWidget, QWidget", "NSTabViewItem" },
        { entry(table, Role::Column, 1), "QTableWidget.column", "QTableWidget, QTableView",
            "NSTableColumn" },
        { entry(&window, Role::Window), "QMainWindow", "QWidget", "NSWindow" },
        { entry(&window, Role::Object), "QMainWindow", "QWidget", "NSView" },
        // One class and role, two type chains.
        { entry(plain, Role::Object), "QLineEdit", "QWidget", "NSTextField" },
        { entry(secret, Role::Object), "QLineEdit", "QWidget", "NSSecureTextField" },
    };
    for (const Expected &expected : cases) {
        const QString className = expected.component.value(text("class")).toString();
        QCOMPARE(className, text(expected.className));
        QVERIFY2(expected.component.value(text("superclasses"))
                     .toString()
                     .startsWith(text(expected.superclassesStart)),
            expected.className);
        QCOMPARE(firstTypes(expected.component), text(expected.type));
    }

    // The button's own values, not those of the other button or of its cell's kind.
    const QVariantMap firstProperties
        = entry(first, Role::Object).value(text("properties")).toMap();
    QCOMPARE(firstProperties.value(text("title")), QVariant(text("First")));
    QCOMPARE(entry(second, Role::Object).value(text("properties")).toMap().value(text("title")),
        QVariant(text("Second")));
    // "continuous" is an NSControl key that only sliders and spin boxes answer.
    QVERIFY(!firstProperties.contains(text("continuous")));
    QVERIFY(firstProperties.contains(text("enabled")));
    QCOMPARE(firstProperties, peer.properties(first));
    QCOMPARE(entry(first, Role::Cell).value(text("properties")).toMap(),
        peer.properties(first, Role::Cell));
}

void CompanionSessionTest::keysWithNoValueTravelAsNullAndUnansweredOnesAreLeftOut_data()
{
    QTest::addColumn<bool>("ofWindow");
    QTest::addColumn<QString>("key");
    // "value", "null" or "absent".
    QTest::addColumn<QString>("travels");
    QTest::newRow("a window's title") << true << text("title") << text("value");
    QTest::newRow("a window's maximum size, none")
        << true << text("pzContentMaxSize") << text("null");
    QTest::newRow("a window's shadow, which Qt has no way to tell")
        << true << text("hasShadow") << text("absent");
    QTest::newRow("a button's continuity, answered for sliders only")
        << false << text("continuous") << text("absent");
}

// A key the companion answers for the object travels with its value or, when the object holds
// none, as null; one it has no way to read or write for the object is left out, in the tree and
// in "get-properties" alike: Ocellan shows the editors of a key left out read-only.
void CompanionSessionTest::keysWithNoValueTravelAsNullAndUnansweredOnesAreLeftOut()
{
    QFETCH(bool, ofWindow);
    QFETCH(QString, key);
    QFETCH(QString, travels);

    QMainWindow window;
    window.setWindowTitle(text("Main"));
    auto *button = new QPushButton(text("OK"));
    window.setCentralWidget(button);
    Peer peer;
    QObject *object = ofWindow ? static_cast<QObject *>(&window) : button;
    const Role role = ofWindow ? Role::Window : Role::Object;
    const QVariantMap fromTree = peer.component(object, role).value(text("properties")).toMap();
    const QVariantMap answered = peer.properties(object, role);
    QVERIFY(!answered.isEmpty());
    for (const QVariantMap &properties : { fromTree, answered }) {
        const QVariant value = properties.value(key);
        const QString found = !properties.contains(key) ? text("absent")
            : platform::isNullObject(value)             ? text("null")
                                                        : text("value");
        QCOMPARE(found, travels);
    }
}

// Frames are in the Qt parent widget's coordinates: the parent is named when it is reported
// as a view, and none when it is not (a scroll area's viewport, a main window).
void CompanionSessionTest::frameParentAndLayoutPlacement()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *box = new QGroupBox(text("Box"));
    layout->addWidget(box);
    auto *inner = new QHBoxLayout;
    (new QVBoxLayout(box))->addLayout(inner);
    auto *laidOut = new QPushButton(text("In a nested layout"));
    inner->addWidget(laidOut);
    auto *placed = new QPushButton(text("Placed by hand"), box);
    placed->setGeometry(3, 4, 50, 20);
    auto *splitter = new QSplitter;
    layout->addWidget(splitter);
    auto *pane = new QLabel(text("Pane"));
    splitter->addWidget(pane);
    auto *scrollArea = new QScrollArea;
    layout->addWidget(scrollArea);
    auto *content = new QLabel(text("Content"));
    scrollArea->setWidget(content);
    scrollArea->setWidgetResizable(true);
    QMainWindow mainWindow;
    auto *central = new QLabel(text("Central"));
    mainWindow.setCentralWidget(central);

    Peer peer;
    const QVariantMap tree = peer.tree();
    const auto entry
        = [&](QObject *object) { return tree.value(QString::number(peer.index(object))).toMap(); };
    const auto parentOf = [&](QObject *object) {
        const QVariant parent = entry(object).value(text("parent"));
        return platform::isNullObject(parent) ? quint64(0) : parent.toULongLong();
    };
    QCOMPARE(parentOf(laidOut), peer.index(box));
    QCOMPARE(parentOf(placed), peer.index(box));
    QCOMPARE(parentOf(box), peer.index(&window));
    QCOMPARE(parentOf(pane), peer.index(splitter));
    // The viewport and the main window are reported as views of their own.
    QCOMPARE(parentOf(content), peer.index(scrollArea->viewport()));
    QCOMPARE(parentOf(central), peer.index(&mainWindow));
    QCOMPARE(parentOf(&window), quint64(0));
    QCOMPARE(parentOf(qApp), quint64(0));

    const auto managed
        = [&](QObject *object) { return entry(object).value(text("layoutManaged")).toBool(); };
    QVERIFY(managed(laidOut));
    QVERIFY(managed(box));
    QVERIFY(managed(pane));
    QVERIFY(managed(content)); // the scroll area resizes it
    QVERIFY(managed(scrollArea->viewport())); // the scroll area places its viewport
    QVERIFY(managed(central));
    QVERIFY(!managed(placed));
    QVERIFY(!managed(&window));
    scrollArea->setWidgetResizable(false);
    QVERIFY(!peer.component(content).value(text("layoutManaged")).toBool());
}

void CompanionSessionTest::setPropertyChangesTheLiveObject_data()
{
    QTest::addColumn<WidgetFactory>("factory");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("button title") << WidgetFactory(
        []() -> QWidget * { return new QPushButton(text("Old")); })
                                  << int(Role::Object) << "title" << QVariant(text("New"));
    QTest::newRow("button cell title")
        << WidgetFactory([]() -> QWidget * { return new QPushButton(text("Old")); })
        << int(Role::Cell) << "title" << QVariant(text("New"));
    QTest::newRow("check box state")
        << WidgetFactory([]() -> QWidget * { return new QCheckBox(text("c")); })
        << int(Role::Object) << "state" << QVariant(1);
    QTest::newRow("hidden view") << WidgetFactory([]() -> QWidget * { return new QWidget; })
                                 << int(Role::Object) << "hidden" << QVariant(true);
    QTest::newRow("frame") << WidgetFactory([]() -> QWidget * { return new QWidget; })
                           << int(Role::Object) << "frame" << rect(4, 5, 60, 30);
    QTest::newRow("disabled control") << WidgetFactory([]() -> QWidget * { return new QLineEdit; })
                                      << int(Role::Object) << "enabled" << QVariant(false);
    QTest::newRow("text field title") << WidgetFactory([]() -> QWidget * { return new QLineEdit; })
                                      << int(Role::Object) << "pzTitle" << QVariant(text("typed"));
    QTest::newRow("slider value as double")
        << WidgetFactory([]() -> QWidget * { return new QSlider; }) << int(Role::Object)
        << "doubleValue" << QVariant(42.0);
    QTest::newRow("font") << WidgetFactory([]() -> QWidget * { return new QLabel(text("f")); })
                          << int(Role::Object) << "font"
                          << QVariant::fromValue(
                                 platform::Font { QApplication::font().family(), 21 });
    QTest::newRow("colour") << WidgetFactory([]() -> QWidget * { return new QLabel(text("c")); })
                            << int(Role::Object) << "textColor"
                            << QVariant::fromValue(
                                   platform::Color::rgb(1, 0, 0, 1, platform::Color::DeviceRGB));
    QTest::newRow("tab label") << WidgetFactory([]() -> QWidget * {
        auto *tabs = new QTabWidget;
        tabs->addTab(new QWidget, text("Old"));
        return tabs;
    }) << int(Role::TabItem) << "label"
                               << QVariant(text("New"));
    QTest::newRow("column title") << WidgetFactory([]() -> QWidget * {
        return new QTableWidget(1, 1);
    }) << int(Role::Column) << "pzHeaderCellTitle"
                                  << QVariant(text("Name"));
    QTest::newRow("combo items replace the old ones") << WidgetFactory([]() -> QWidget * {
        auto *combo = new QComboBox;
        combo->setEditable(true);
        combo->addItems({ text("a"), text("b"), text("c") });
        return combo;
    }) << int(Role::Object) << "pzObjectValues" << QVariant(strings({ text("x"), text("y") }));
    QTest::newRow("largest content size")
        << WidgetFactory([]() -> QWidget * { return new QWidget; }) << int(Role::Window)
        << "pzContentSize" << QVariant::fromValue(platform::Size { 8192, 100 });
    QTest::newRow("combo items") << WidgetFactory([]() -> QWidget * {
        auto *combo = new QComboBox;
        combo->setEditable(true);
        return combo;
    }) << int(Role::Object) << "pzObjectValues"
                                 << QVariant(strings({ text("x"), text("y") }));
    QTest::newRow("window title") << WidgetFactory([]() -> QWidget * { return new QWidget; })
                                  << int(Role::Window) << "title" << QVariant(text("Renamed"));
    QTest::newRow("whole stepper value as double")
        << WidgetFactory([]() -> QWidget * { return new QSpinBox; }) << int(Role::Object)
        << "doubleValue" << QVariant(42.0);
    QTest::newRow("stepper value with the decimals it shows")
        << WidgetFactory([]() -> QWidget * { return new QDoubleSpinBox; }) << int(Role::Object)
        << "doubleValue" << QVariant(3.14);
    QTest::newRow("whole current tab as double") << WidgetFactory([]() -> QWidget * {
        auto *tabs = new QTabWidget;
        tabs->addTab(new QWidget, text("One"));
        tabs->addTab(new QWidget, text("Two"));
        return tabs;
    }) << int(Role::Object) << "pzCurrentTabViewItemIndex"
                                                 << QVariant(1.0);
}

void CompanionSessionTest::setPropertyChangesTheLiveObject()
{
    QFETCH(WidgetFactory, factory);
    QFETCH(int, role);
    QFETCH(QString, key);
    QFETCH(QVariant, value);

    QWidget window;
    QWidget *widget = factory();
    QWidget *target = Role(role) == Role::Window ? &window : widget;
    widget->setParent(&window);
    Peer peer;
    peer.tree();
    QVERIFY(!platform::isEqual(peer.properties(target, Role(role)).value(key), value));
    const qsizetype sent = peer.sent.size();
    peer.set(target, key.toLatin1().constData(), value, Role(role));
    QCOMPARE(peer.sent.size(), sent); // "set-property" is not answered
    QVERIFY2(platform::isEqual(peer.properties(target, Role(role)).value(key), value),
        qPrintable(platform::describe(peer.properties(target, Role(role)).value(key))));
}

void CompanionSessionTest::setPropertyThatCannotApplyChangesNothing_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("diagnostic");

    QTest::newRow("listed key without a Qt counterpart")
        << "bezelStyle" << QVariant(2) << "has no key";
    QTest::newRow("key of another type") << "pzVisible" << QVariant(0) << "has no key";
    QTest::newRow("read-only key") << "bounds" << rect(0, 0, 1, 1) << "cannot be set";
    QTest::newRow("string for a flag") << "hidden" << QVariant(text("YES")) << "is not a value";
    QTest::newRow("number for a title") << "title" << QVariant(5) << "is not a value";
    QTest::newRow("negative frame") << "frame" << rect(0, 0, -10, 5) << "is not a value";
    // Positions may reach the window system's 16 bits; widths and heights stop well before.
    QTest::newRow("frame wider than a view may be")
        << "frame" << rect(0, 0, 20'000, 5) << "is not a value";
    QTest::newRow("frame higher than a view may be")
        << "frame" << rect(0, 0, 5, 20'000) << "is not a value";
    // Laying out a text or a font no control needs holds the host for seconds.
    QTest::newRow("title longer than a text may be")
        << "title" << QVariant(QString(4097, u'a')) << "is not a value";
    QTest::newRow("font larger than a font may be")
        << "font" << QVariant::fromValue(platform::Font { QString(), 513 }) << "is not a value";
    QTest::newRow("font of no size")
        << "font" << QVariant::fromValue(platform::Font { QString(), qQNaN() }) << "is not a value";
    QTest::newRow("font family longer than a text may be")
        << "font" << QVariant::fromValue(platform::Font { QString(4097, u'a'), 12 })
        << "is not a value";
}

// One widget whose key is written back as it was read, and what of the widget that write used
// to change (or refuse).
struct WrittenBack
{
    QWidget *(*make)();
    const char *key;
    QString (*held)(QWidget *);
};

const WrittenBack writtenBack[] = {
    // Read as bullets, written back as bullets: the password was lost.
    { []() -> QWidget * {
         auto *edit = new QLineEdit(text("hunter2"));
         edit->setEchoMode(QLineEdit::Password);
         return edit;
     },
        "pzTitle", [](QWidget *widget) { return static_cast<QLineEdit *>(widget)->text(); } },
    // Read from the current state, written to every state.
    { []() -> QWidget * { return new QLabel(text("Label")); }, "textColor",
        [](QWidget *widget) {
            return widget->palette().color(QPalette::Disabled, QPalette::WindowText).name();
        } },
    // Read as "not refused", written as the one policy that is not.
    { []() -> QWidget * {
         auto *edit = new QLineEdit;
         edit->setFocusPolicy(Qt::WheelFocus);
         return edit;
     },
        "refusesFirstResponder",
        [](QWidget *widget) { return QString::number(int(widget->focusPolicy())); } },
    // A picture of the application's own reads as no name.
    { []() -> QWidget * {
         QPixmap picture(16, 16);
         picture.fill(Qt::darkGreen);
         return new QPushButton(QIcon(picture), text("Picture"));
     },
        "pzImageNamed",
        [](QWidget *widget) {
            return static_cast<QPushButton *>(widget)->icon().isNull() ? text("none")
                                                                       : text("picture");
        } },
    // Read for every button, written for tool buttons only: refused.
    { []() -> QWidget * { return new QCheckBox(text("Check")); }, "imagePosition",
        [](QWidget *) { return QString(); } },
};

void CompanionSessionTest::valueReadIsTakenBackWithoutChangingAnything_data()
{
    QTest::addColumn<int>("row");

    QTest::newRow("title of a password field") << 0;
    QTest::newRow("text colour of a label") << 1;
    QTest::newRow("focus of a line edit") << 2;
    QTest::newRow("image of a button drawn from a picture") << 3;
    QTest::newRow("image position of a check box") << 4;
}

// What the companion read of a key, written back, is taken with no answer and leaves the widget
// as it was.
void CompanionSessionTest::valueReadIsTakenBackWithoutChangingAnything()
{
    QFETCH(int, row);
    const WrittenBack &written = writtenBack[row];

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QWidget *widget = written.make();
    layout->addWidget(widget);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Peer peer;
    peer.tree();
    const QVariant read = peer.properties(widget).value(text(written.key));
    QVERIFY(read.isValid());
    const QString held = written.held(widget);
    const qsizetype answers = peer.sent.size();
    peer.set(widget, written.key, read);
    QCOMPARE(peer.sent.size(), answers);
    QCOMPARE(written.held(widget), held);
    QCOMPARE(peer.properties(widget).value(text(written.key)), read);
}

// A text within the bounds can still make a layout widen its window past the bound its frame
// writes have: the write is undone and refused, the window kept at its size.
void CompanionSessionTest::writeGrowingItsWindowIsUndone_data()
{
    QTest::addColumn<QString>("title");

    QTest::newRow("title within the bounds") << text("Same");
    // A hundred short lines: longer than a peer may write, narrow enough for the bounds.
    QTest::newRow("title the application made longer than a peer may write")
        << QStringList(100, QString(42, u'i')).join(u'\n');
}

void CompanionSessionTest::writeGrowingItsWindowIsUndone()
{
    QFETCH(QString, title);

    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *button = new QPushButton(title);
    layout->addWidget(button);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize size = window.size();
    Peer peer;
    peer.tree();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(text("larger than a frame may be")));
    peer.set(button, "title", QString(2000, u'W'));
    // The application's own value comes back, whatever a peer may write.
    QCOMPARE(button->text(), title);
    QCOMPARE(window.size(), size);
    QVERIFY(!window.testAttribute(Qt::WA_Resized));
    // Within the bound, the same write is made and the window grows with it.
    peer.set(button, "title", QString(80, u'W'));
    QCOMPARE(button->text(), QString(80, u'W'));
    QTRY_VERIFY(window.width() > size.width());
}

void CompanionSessionTest::applicationsPendingLayoutIsNotTheWrites_data()
{
    QTest::addColumn<bool>("sameLayout");

    QTest::newRow("a widget beside the one written") << true;
    QTest::newRow("a widget of another part of the window") << false;
}

// The application grew a widget past the bound a write has, and its layout pass has not run
// yet when a peer's write comes: the write is taken, and the window grows as the application
// asked.
void CompanionSessionTest::applicationsPendingLayoutIsNotTheWrites()
{
    QFETCH(bool, sameLayout);

    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *written = new QPushButton(text("Same"));
    auto *grown = new QPushButton(text("Grown"));
    layout->addWidget(written);
    if (sameLayout) {
        layout->addWidget(grown);
    } else {
        auto *part = new QWidget;
        (new QHBoxLayout(part))->addWidget(grown);
        layout->addWidget(part);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Peer peer;
    peer.tree();
    grown->setMinimumSize(3000, 1000);
    peer.set(written, "title", text("Other"));
    QCOMPARE(written->text(), text("Other"));
    QTRY_VERIFY(window.width() > 3000);
}

void CompanionSessionTest::viewFrameIsBoundedAsItsWindowIs_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QSize>("ownSize");
    QTest::addColumn<QVariant>("frame");
    QTest::addColumn<bool>("taken");

    const auto window = int(Role::Window);
    const auto view = int(Role::Object);
    QTest::newRow("view of 8192 x 8192")
        << view << QSize(70, 80) << rect(0, 0, 8192, 8192) << false;
    QTest::newRow("view of 8192 x 250") << view << QSize(70, 80) << rect(0, 0, 8192, 250) << true;
    QTest::newRow("view the application made larger, moved")
        << view << QSize(3000, 1000) << rect(20, 30, 3000, 1000) << true;
    QTest::newRow("view the application made larger, grown")
        << view << QSize(3000, 1000) << rect(0, 0, 3000, 1100) << true;
    QTest::newRow("window the application made larger, moved")
        << window << QSize(2400, 1300) << rect(20, 30, 2400, 1300) << true;
    QTest::newRow("window the application made larger, grown")
        << window << QSize(2400, 1300) << rect(0, 0, 2400, 1400) << false;
}

// A write may make a view no larger than a window, though one the application made larger may
// still be moved and grown: it is drawn only where its window shows it.
void CompanionSessionTest::viewFrameIsBoundedAsItsWindowIs()
{
    QFETCH(int, role);
    QFETCH(QSize, ownSize);
    QFETCH(QVariant, frame);
    QFETCH(bool, taken);

    QWidget window;
    window.setGeometry(QRect(QPoint(0, 0), Role(role) == Role::Window ? ownSize : QSize(300, 200)));
    auto *view = new QWidget(&window);
    view->setGeometry(QRect(QPoint(5, 6), Role(role) == Role::Object ? ownSize : QSize(70, 80)));
    QWidget *target = Role(role) == Role::Window ? &window : view;
    const QRect before = target->geometry();
    Peer peer;
    peer.tree();
    if (!taken)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(text("larger than a frame may be")));
    peer.set(target, "frame", frame, Role(role));
    const auto given = frame.value<platform::Rect>();
    const QRect asked
        = QRectF(given.origin.x, given.origin.y, given.size.width, given.size.height).toRect();
    QCOMPARE(target->geometry(), taken ? asked : before);
}

// A text view's document may be long, but no line of it longer than a text.
void CompanionSessionTest::textViewDocumentsAreBounded()
{
    QWidget window;
    auto *edit = new QTextEdit(&window);
    Peer peer;
    peer.tree();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(text("is not a value")));
    peer.set(edit, "pzAttributedString", QString(4097, u'a'));
    QVERIFY(edit->toPlainText().isEmpty());
    const QString longestLine(4096, u'a');
    peer.set(edit, "pzAttributedString", longestLine);
    QCOMPARE(edit->toPlainText(), longestLine);
    QString lines;
    for (int i = 0; i < 200; ++i)
        lines += QString(300, u'a') + u'\n';
    peer.set(edit, "pzAttributedString", lines);
    QCOMPARE(edit->toPlainText(), lines);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(text("is not a value")));
    peer.set(edit, "pzAttributedString", lines.repeated(2));
    QCOMPARE(edit->toPlainText(), lines);
}

// Ocellan's reader refuses an attributed string whose runs do not cover its text exactly, and
// the whole message with it: such a string goes as its text alone.
void CompanionSessionTest::unreadableRunsGoAsPlainText()
{
    QWidget widget;
    const properties::KeyReader reader { text("pzAttributedString"), { [](const ComponentRef &) {
                                            return QVariant::fromValue(platform::AttributedString {
                                                text("abc"), { { -1, {} }, { 4, {} } } });
                                        } } };
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(text("do not cover its text")));
    const QList<QVariant> values = properties::readValues(ComponentRef { &widget }, { reader });
    QCOMPARE(values, QList<QVariant> { QVariant(text("abc")) });
}

void CompanionSessionTest::ownDocumentPastAPeersBoundsIsGivenBack_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QTextFormat>("paragraph");

    QTest::newRow("document longer than a peer may write")
        << QStringList(1700, text("<p>") + QString(40, u'a') + text("</p>")).join(QString())
        << QTextFormat();
    QTest::newRow("line longer than a text may be") << text("<p style=\"font-size:1pt\">")
            + QString(5000, u'i') + text("</p>") << QTextFormat();
    QTest::newRow("font larger than a peer may give")
        << text("<span style=\"font-size:600pt\">ab</span>") << QTextFormat();
    QTextBlockFormat tabs;
    QList<QTextOption::Tab> positions;
    for (int i = 0; i < 300; ++i)
        positions.append(QTextOption::Tab(10.0 * i, QTextOption::LeftTab));
    tabs.setTabPositions(positions);
    QTest::newRow("more tab stops than a peer may give") << text("ab") << QTextFormat(tabs);
    QTextBlockFormat spacing;
    spacing.setBottomMargin(9000);
    QTest::newRow("paragraph spacing larger than a peer may give")
        << text("ab") << QTextFormat(spacing);
    QTextBlockFormat lineHeight;
    lineHeight.setLineHeight(2000, QTextBlockFormat::ProportionalHeight);
    QTest::newRow("line height multiple larger than a peer may give")
        << text("ab") << QTextFormat(lineHeight);
}

// A write that grows its window is undone by giving the text view back the application's own
// document, which may lie past every bound a peer's document is held to: it comes back whole,
// and the write is refused.
void CompanionSessionTest::ownDocumentPastAPeersBoundsIsGivenBack()
{
    QFETCH(QString, html);
    QFETCH(QTextFormat, paragraph);

    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *view = new GrowingTextView;
    layout->addWidget(view);
    view->setHtml(html);
    if (paragraph.isValid()) {
        QTextCursor cursor(view->document());
        cursor.select(QTextCursor::Document);
        cursor.mergeBlockFormat(paragraph.toBlockFormat());
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize size = window.size();
    const QString ownHtml = view->toHtml();
    const platform::AttributedString own = attributedtext::read(*view->document());
    Peer peer;
    peer.tree();
    // A line as long as a peer may write, in a font that takes it past any window.
    const platform::AttributedString wide { QString(1000, u'W'),
        { { 1000,
            { { QString(platform::attributedstrings::FontAttribute),
                QVariant::fromValue(platform::Font { QString(), 24 }) } } } } };
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(text("larger than a frame may be")));
    peer.set(view, "pzAttributedString", QVariant::fromValue(wide));
    QVERIFY(peer.sent.last()
                .value(text("error"))
                .toString()
                .contains(text("larger than a frame may be")));
    QVERIFY(platform::attributedstrings::sameContent(attributedtext::read(*view->document()), own));
    QCOMPARE(view->toHtml(), ownHtml);
    QCOMPARE(window.size(), size);
}

void CompanionSessionTest::setPropertyThatCannotApplyChangesNothing()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, diagnostic);

    QWidget window;
    auto *button = new QPushButton(text("Same"), &window);
    Peer peer;
    peer.tree();
    const QVariantMap before = peer.properties(button);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(diagnostic)));
    peer.set(button, key.toLatin1().constData(), value);
    QCOMPARE(peer.properties(button), before);
    QCOMPARE(button->text(), text("Same"));
}

void CompanionSessionTest::namedColourIsThePalettesOwn_data()
{
    QTest::addColumn<QString>("catalog");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role"); // -1: refused
    QTest::newRow("text") << "System"
                          << "textColor" << int(QPalette::Text);
    QTest::newRow("control") << "System"
                             << "controlColor" << int(QPalette::Button);
    QTest::newRow("selected text background")
        << "System"
        << "selectedTextBackgroundColor" << int(QPalette::Highlight);
    QTest::newRow("a name the system list lacks") << "System"
                                                  << "noSuchColor" << -1;
    QTest::newRow("another list") << "Crayons"
                                  << "textColor" << -1;
}

// A named colour of the system list is the application palette's colour in that part, never
// the grey that stands in for a colour that cannot be drawn; another is refused.
void CompanionSessionTest::namedColourIsThePalettesOwn()
{
    QFETCH(QString, catalog);
    QFETCH(QString, name);
    QFETCH(int, role);
    QWidget window;
    auto *field = new QLineEdit(&window);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, QColor(0x33, 0x66, 0xcc));
    field->setPalette(palette);
    Peer peer;
    peer.tree();
    if (role < 0)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is not a value")));
    peer.set(field, "textColor", QVariant::fromValue(platform::Color::named(catalog, name)));
    const QColor expected = role < 0 ? QColor(0x33, 0x66, 0xcc)
                                     : QApplication::palette().color(QPalette::ColorRole(role));
    QCOMPARE(field->palette().color(QPalette::Text), expected);
}

void CompanionSessionTest::refusedKeyIsCutOnACharacterBoundary_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("answered");
    const QString a99(99, u'a');
    QTest::newRow("surrogate pair across the cut")
        << a99 + QString::fromUtf8("\xf0\x9f\x98\x80") + text("tail") << a99;
    QTest::newRow("accent after the cut") << QString(100, u'a') + QString(QChar(0x301)) << a99;
    QTest::newRow("exactly 100") << QString(100, u'b') << QString(100, u'b');
    QTest::newRow("one character of 150 code units")
        << text("e") + QString(149, QChar(0x301)) << text("e") + QString(99, QChar(0x301));
}

// A refused edit repeats its key, cut to 100 code units; the cut never splits a character.
void CompanionSessionTest::refusedKeyIsCutOnACharacterBoundary()
{
    QFETCH(QString, key);
    QFETCH(QString, answered);
    QWidget window;
    auto *button = new QPushButton(text("Same"), &window);
    Peer peer;
    peer.tree();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("has no key")));
    const QVariantMap reply = peer.command("set-property",
        { { text("component"), peer.index(button) }, { text("key"), key }, { text("value"), 1 } });
    QCOMPARE(reply.value(text("key")).toString(), answered);
    QVERIFY(reply.value(text("error")).toString().contains(answered));
}

// The span of a slider of ±2147483647 does not fit an int; the tick marks asked for stay
// within what a style can paint.
void CompanionSessionTest::sliderTickMarksOverTheWholeIntRange()
{
    QWidget window;
    auto *slider = new QSlider(Qt::Horizontal, &window);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    Peer peer;
    peer.tree();
    peer.set(slider, "minValue", -2147483647);
    peer.set(slider, "maxValue", 2147483647);
    QCOMPARE(slider->minimum(), -2147483647);
    QCOMPARE(slider->maximum(), 2147483647);
    const auto tickMarks
        = [&] { return peer.properties(slider).value(text("numberOfTickMarks")).toLongLong(); };
    QVERIFY2(tickMarks() > 1 && tickMarks() <= 10'000, qPrintable(QString::number(tickMarks())));
    peer.set(slider, "numberOfTickMarks", 5);
    QCOMPARE(tickMarks(), 5);
    peer.set(slider, "numberOfTickMarks", 2147483647);
    QCOMPARE(tickMarks(), 10'000);
}

void CompanionSessionTest::refusedWriteIsAnswered_data()
{
    QTest::addColumn<bool>("knownComponent");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("serial");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("kind");

    QTest::newRow("key it cannot set")
        << true << "bounds" << rect(0, 0, 1, 1) << QVariant(7) << "cannot be set"
        << "read-only";
    QTest::newRow("value of another kind")
        << true << "title" << QVariant(5) << QVariant(8) << "is not a value"
        << "bad-value";
    QTest::newRow("key it does not have")
        << true << "bezelStyle" << QVariant(2) << QVariant(9) << "has no key"
        << "not-listed";
    QTest::newRow("component gone")
        << false << "title" << QVariant(text("x")) << QVariant(10) << "no longer there"
        << "component-gone";
    QTest::newRow("without a serial")
        << true << "bounds" << rect(0, 0, 1, 1) << QVariant() << "cannot be set"
        << "read-only";
    QTest::newRow("serial that is no number")
        << true << "bounds" << rect(0, 0, 1, 1) << QVariant(text("7")) << "cannot be set"
        << "read-only";
}

// A write that the target does not make is answered with the kind of its refusal and its
// sentence, and the serial that Ocellan gave it when it is a number; an applied one is not
// answered at all.
void CompanionSessionTest::refusedWriteIsAnswered()
{
    QFETCH(bool, knownComponent);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QVariant, serial);
    QFETCH(QString, reason);
    QFETCH(QString, kind);

    QWidget window;
    auto *button = new QPushButton(text("Same"), &window);
    Peer peer;
    peer.tree();
    const quint64 index = knownComponent ? peer.index(button) : quint64(999'999);
    QVariantMap arguments { { text("component"), index }, { text("key"), key },
        { text("value"), value } };
    if (serial.isValid())
        arguments.insert(text("serial"), serial);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(reason)));
    const qsizetype before = peer.sent.size();
    const QVariantMap reply = peer.command("set-property", arguments);
    QCOMPARE(peer.sent.size(), before + 1);
    QCOMPARE(reply.value(text("result")), text("set-property"));
    QCOMPARE(reply.value(text("component")).toULongLong(), index);
    QCOMPARE(reply.value(text("key")).toString(), key);
    QVERIFY(reply.value(text("error")).toString().contains(reason));
    QCOMPARE(reply.value(text("refusal")).toString(), kind);
    if (platform::isNumber(serial))
        QCOMPARE(reply.value(text("serial")).toULongLong(), serial.toULongLong());
    else
        QVERIFY(!reply.contains(text("serial")));
    QCOMPARE(button->text(), text("Same"));

    peer.set(button, "title", text("Applied"));
    QCOMPARE(peer.sent.size(), before + 1);
}

void CompanionSessionTest::partThatHasGoneIsNotWritten_data()
{
    QTest::addColumn<bool>("menuItem");
    QTest::addColumn<QString>("reason");
    QTest::newRow("item of a menu that has gone") << true << "no longer there";
    QTest::newRow("pop-up row removed") << false << "has no key";
}

// A component that stands for an object in a place (an action in a menu, a pop-up's row) goes
// with its place: it has nothing to read, and a write to it is refused and changes nothing.
void CompanionSessionTest::partThatHasGoneIsNotWritten()
{
    QFETCH(bool, menuItem);
    QFETCH(QString, reason);
    QWidget window;
    auto *popUp = new QComboBox(&window);
    popUp->addItems({ text("Red"), text("Green"), text("Blue") });
    auto *action = new QAction(text("Open"), &window);
    auto *menu = new QMenu(text("File"));
    menu->addAction(action);
    Peer peer;
    peer.tree();
    quint64 index = 0;
    if (menuItem) {
        index = peer.index(action, Role::MenuItem, 0, menu);
        QCOMPARE(peer.properties(action, Role::MenuItem).value(text("title")), text("Open"));
        delete menu;
    } else {
        index = peer.index(popUp, Role::PopUpItem, 2);
        QCOMPARE(peer.properties(popUp, Role::PopUpItem, 2).value(text("title")), text("Blue"));
        popUp->removeItem(2);
    }
    const QVariantMap read = peer.command("get-properties", { { text("component"), index } })
                                 .value(text("properties"))
                                 .toMap();
    QVERIFY2(!read.contains(text("title")), qPrintable(read.value(text("title")).toString()));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(reason)));
    const QVariantMap reply = peer.command("set-property",
        { { text("component"), index }, { text("key"), text("title") },
            { text("value"), text("Changed") }, { text("serial"), 3 } });
    QVERIFY2(reply.value(text("error")).toString().contains(reason),
        qPrintable(reply.value(text("error")).toString()));
    QCOMPARE(action->text(), text("Open"));
    QStringList items;
    for (int row = 0; row < popUp->count(); ++row)
        items.append(popUp->itemText(row));
    const QStringList left = menuItem ? QStringList { text("Red"), text("Green"), text("Blue") }
                                      : QStringList { text("Red"), text("Green") };
    QCOMPARE(items, left);
}

void CompanionSessionTest::peerGeometryOutsideTheBoundsIsRefused_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");

    const auto size = [](double width, double height) {
        return QVariant::fromValue(platform::Size { width, height });
    };
    QTest::newRow("window far off, both ways")
        << int(Role::Window) << "frame" << rect(1e300, -1e300, 200, 100);
    QTest::newRow("window far off to the left")
        << int(Role::Window) << "frame" << rect(-1e300, 0, 200, 100);
    QTest::newRow("window origin not a number")
        << int(Role::Window) << "frame" << rect(qQNaN(), 0, 200, 100);
    QTest::newRow("window frame too wide")
        << int(Role::Window) << "frame" << rect(0, 0, 16'777'215, 100);
    QTest::newRow("window content too high")
        << int(Role::Window) << "pzContentSize" << size(200, 16'777'215);
    QTest::newRow("window content four million wide")
        << int(Role::Window) << "pzContentSize" << size(4'000'000, 100);
    QTest::newRow("window minimum too wide")
        << int(Role::Window) << "pzContentMinSize" << size(16'777'215, 100);
    QTest::newRow("window size infinite")
        << int(Role::Window) << "pzContentSize" << size(qInf(), 100);
    QTest::newRow("view frame too wide")
        << int(Role::Object) << "frame" << rect(0, 0, 16'777'215, 10);
    QTest::newRow("view far off") << int(Role::Object) << "frame" << rect(1e12, 0, 10, 10);
}

void CompanionSessionTest::peerGeometryOutsideTheBoundsIsRefused()
{
    QFETCH(int, role);
    QFETCH(QString, key);
    QFETCH(QVariant, value);

    QWidget window;
    window.setGeometry(40, 50, 300, 200);
    auto *view = new QWidget(&window);
    view->setGeometry(5, 6, 70, 80);
    QObject *target = Role(role) == Role::Window ? &window : view;
    Peer peer;
    peer.tree();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is not a value")));
    peer.set(target, key.toLatin1().constData(), value, Role(role));
    QCOMPARE(window.geometry(), QRect(40, 50, 300, 200));
    QCOMPARE(window.minimumSize(), QSize(0, 0));
    QCOMPARE(view->geometry(), QRect(5, 6, 70, 80));
}

void CompanionSessionTest::imageNamesThatArePathsAreRefused_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("absolute path") << QString();
    QTest::newRow("relative path") << text("icons/open.png");
    QTest::newRow("parent folder") << text("../open.png");
    QTest::newRow("home folder") << text("~/open.png");
    QTest::newRow("resource without its slash") << text(":open.png");
}

void CompanionSessionTest::imageNamesThatArePathsAreRefused()
{
    QFETCH(QString, name);

    // A real image, so that a path read as a file would give an icon.
    QTemporaryDir folder;
    const QString file = folder.filePath(text("open.png"));
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(file));
    if (name.isEmpty())
        name = file;
    QVERIFY(QDir::setCurrent(folder.path()));

    QWidget window;
    auto *button = new QPushButton(text("Open"), &window);
    auto *action = new QAction(text("Open"), &window);
    auto *menu = new QMenu(&window);
    menu->addAction(action);
    Peer peer;
    peer.tree();
    for (int count = 0; count < 2; ++count)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is not a value")));
    peer.set(button, "pzImageNamed", name);
    peer.set(action, "pzImageNamed", name, Role::MenuItem);
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    QVERIFY(button->icon().isNull());
    QVERIFY(action->icon().isNull());
}

void CompanionSessionTest::themeIconsBeyondTheImageBoundAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");

    QTest::newRow("small PNG") << text("ocellan-small") << true;
    QTest::newRow("name the theme lacks") << text("ocellan-absent") << true;
    QTest::newRow("PNG of 5000 x 5000") << text("ocellan-large") << false;
    QTest::newRow("SVG declaring 50,000 x 50,000") << text("ocellan-declared") << false;
    QTest::newRow("PNG of random bytes") << text("ocellan-garbage") << false;
    QTest::newRow("FIFO named as a PNG") << text("ocellan-fifo") << false;
    QTest::newRow("large PNG of the inherited theme") << text("ocellan-inherited") << false;
    QTest::newRow("large PNG under the shorter name") << text("ocellan-large-variant") << false;
    // Each dash costs the loader a search of every folder of its themes.
    QTest::newRow("small PNG under a name of 9 dashes")
        << text("ocellan-small-a-b-c-d-e-f-g-h") << false;
}

// The icon loader finds pictures in the theme, the themes it inherits and under shorter names;
// each is checked by its header before the host may decode it to paint the control.
void CompanionSessionTest::themeIconsBeyondTheImageBoundAreRefused()
{
    QFETCH(QString, name);
    QFETCH(bool, taken);

    QTemporaryDir folder;
    const QDir themes(folder.path());
    const auto write = [&](const QString &path, const QByteArray &data) {
        QVERIFY(themes.mkpath(QFileInfo(path).path()));
        QFile file(themes.filePath(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(data), data.size());
    };
    const auto png = [](const QImage &image) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return data;
    };
    // One bit a pixel: its pixels count, not its bytes.
    QImage large(5000, 5000, QImage::Format_Mono);
    large.fill(0);
    QImage small(8, 8, QImage::Format_ARGB32);
    small.fill(Qt::red);
    write(text("child/index.theme"),
        "[Icon Theme]\nName=Child\nInherits=parent\nDirectories=16x16/apps,scalable/apps\n"
        "[16x16/apps]\nSize=16\nType=Fixed\n"
        "[scalable/apps]\nSize=16\nType=Scalable\n");
    write(text("parent/index.theme"),
        "[Icon Theme]\nName=Parent\nDirectories=16x16/apps\n[16x16/apps]\nSize=16\n");
    write(text("child/16x16/apps/ocellan-small.png"), png(small));
    write(text("child/16x16/apps/ocellan-large.png"), png(large));
    write(text("child/scalable/apps/ocellan-declared.svg"),
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"50000\" height=\"50000\">"
        "<rect width=\"50000\" height=\"50000\"/></svg>");
    write(text("child/16x16/apps/ocellan-garbage.png"), QByteArray(4096, '\x5a'));
    write(text("parent/16x16/apps/ocellan-inherited.png"), png(large));
    QVERIFY(
        mkfifo(QFile::encodeName(themes.filePath(text("child/16x16/apps/ocellan-fifo.png"))), 0600)
        == 0);
    const auto restore = usingIconTheme(folder.path(), text("child"));

    // The loader finds every picture of the theme (without decoding it).
    QCOMPARE(QIcon::fromTheme(name).isNull(), name == text("ocellan-absent"));

    QWidget window;
    QPixmap before(16, 16);
    before.fill(Qt::blue);
    auto *button = new QPushButton(QIcon(before), text("Open"), &window);
    auto *action = new QAction(QIcon(before), text("Open"), &window);
    auto *menu = new QMenu(&window);
    menu->addAction(action);
    const qint64 buttonIcon = button->icon().cacheKey();
    const qint64 actionIcon = action->icon().cacheKey();
    Peer peer;
    peer.tree();
    if (!taken) {
        for (int count = 0; count < 2; ++count)
            QTest::ignoreMessage(
                QtWarningMsg, QRegularExpression(QStringLiteral("is not a value for")));
    }
    peer.set(button, "pzImageNamed", name);
    peer.set(action, "pzImageNamed", name, Role::MenuItem);
    QCOMPARE(button->icon().cacheKey() != buttonIcon, taken);
    QCOMPARE(action->icon().cacheKey() != actionIcon, taken);
}

// Each name the themes lack costs the host a search of every folder of its themes: a peer is
// held to a few new names a second, and a name found missing is not searched for again.
void CompanionSessionTest::iconLookUpsAreBoundedPerPeer()
{
    QTemporaryDir folder;
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const auto restore = qScopeGuard([&] { QIcon::setThemeSearchPaths(searchPaths); });
    QIcon::setThemeSearchPaths({ folder.path() });
    QWidget window;
    auto *button = new QPushButton(text("Open"), &window);
    const auto work = std::make_shared<PeerWork>();
    Peer peer(work);
    peer.tree();
    Peer other(work);
    other.tree();
    const auto refusals = [&](qsizetype from) {
        QStringList errors;
        for (const QVariantMap &answer : peer.sent.mid(from))
            errors.append(answer.value(text("error")).toString());
        return errors;
    };

    const qsizetype before = peer.sent.size();
    for (int count = 0; count <= companion::IconLookups::maxPerSecond; ++count)
        peer.set(button, "pzImageNamed", text("ocellan-absent"));
    QCOMPARE(refusals(before), QStringList());
    // A person's scroll through a list of names that are all missing is taken whole.
    for (int count = 1; count < companion::IconLookups::maxAtOnce; ++count)
        peer.set(button, "pzImageNamed", QStringLiteral("ocellan-absent-%1").arg(count));
    QCOMPARE(refusals(before), QStringList());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(text("Too many icon names")));
    peer.set(button, "pzImageNamed", text("ocellan-absent-more"));
    QCOMPARE(refusals(before),
        QStringList(text("Too many icon names to look up: at most %1 a second")
                        .arg(companion::IconLookups::maxPerSecond)));
    // The second slides: once the first look-ups are a second old, a new name is taken again.
    // Once one is taken the wait ends: the check after the wait asks no new name of its own.
    int attempt = 0;
    bool taken = false;
    const auto newNameTaken = [&] {
        if (taken)
            return true;
        const qsizetype sent = peer.sent.size();
        peer.set(button, "pzImageNamed", QStringLiteral("ocellan-absent-later-%1").arg(attempt++));
        taken = peer.sent.size() == sent;
        return taken;
    };
    QTRY_VERIFY(newNameTaken());
    // Another peer of the process draws on the same look-ups: it is not given a burst of its own.
    const qsizetype otherBefore = other.sent.size();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(text("Too many icon names")));
    for (int count = 0; count < companion::IconLookups::maxAtOnce; ++count)
        other.set(button, "pzImageNamed", QStringLiteral("ocellan-absent-other-%1").arg(count));
    QVERIFY(other.sent.size() > otherBefore);
}

// A name the themes have costs the host little: scrolling through a long list of them with the
// wheel, faster than a person does, is taken name by name, and the button shows the last.
void CompanionSessionTest::iconNamesTheThemesHaveAreTakenAtAnyPace()
{
    QTemporaryDir folder;
    const QDir themes(folder.path());
    QVERIFY(themes.mkpath(text("scroll/16x16/apps")));
    QFile index(themes.filePath(text("scroll/index.theme")));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Scroll\nDirectories=16x16/apps\n[16x16/apps]\nSize=16\n");
    index.close();
    QImage image(16, 16, QImage::Format_ARGB32);
    constexpr int names = 60;
    for (int i = 0; i < names; ++i) {
        image.fill(QColor::fromHsv(i * 6, 255, 255));
        QVERIFY(
            image.save(themes.filePath(QStringLiteral("scroll/16x16/apps/ocellan-%1.png").arg(i))));
    }
    const auto restore = usingIconTheme(folder.path(), text("scroll"));

    QWidget window;
    auto *button = new QPushButton(text("Open"), &window);
    Peer peer;
    peer.tree();
    const qsizetype before = peer.sent.size();
    for (int i = 0; i < names; ++i)
        peer.set(button, "pzImageNamed", QStringLiteral("ocellan-%1").arg(i));
    QCOMPARE(peer.sent.size(), before);
    QCOMPARE(button->icon().name(), QStringLiteral("ocellan-%1").arg(names - 1));
}

// Laying out a long text costs the host tens of milliseconds: a peer writing long texts without
// pause is held to a rate of characters, while a person's edits (a few texts a second, none
// longer than the inspector shows) are all taken.
void CompanionSessionTest::textWritesAreBoundedPerPeer()
{
    QWidget window;
    auto *edit = new QTextEdit(&window);
    auto *button = new QPushButton(&window);
    // The allowance does not fill while the test runs: its time is the test's own, and the
    // thread's time is not what this test holds the peers to.
    const auto work = std::make_shared<PeerWork>(
        [] { return qint64(0); }, std::chrono::hours(1), std::chrono::hours(1));
    Peer peer(work);
    peer.tree();
    Peer other(work);
    other.tree();
    const auto refusals = [&](qsizetype from) {
        QStringList errors;
        for (const QVariantMap &answer : peer.sent.mid(from))
            errors.append(answer.value(text("error")).toString());
        return errors;
    };
    qsizetype before = peer.sent.size();
    for (int i = 0; i < 10; ++i) {
        peer.set(button, "title", QString(400, QChar(u'a' + i)));
        peer.set(edit, "pzAttributedString", QString(4000, QChar(u'a' + i)));
    }
    QCOMPARE(refusals(before), QStringList());
    QCOMPARE(button->text(), QString(400, u'j'));

    // Documents at the bound of a text view's, as fast as they can be sent.
    QString document;
    for (int line = 0; line < 16; ++line)
        document += QString(4095, u'b') + u'\n';
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(text("Too much text to write")));
    before = peer.sent.size();
    for (int i = 0; i < 8; ++i)
        peer.set(edit, "pzAttributedString", document);
    const QStringList refused = refusals(before);
    QVERIFY(!refused.isEmpty());
    QCOMPARE(refused.first(),
        text("Too much text to write: at most %1 characters a second")
            .arg(companion::TextWrites::maxCharactersPerSecond));
    // Another peer of the process draws on the same characters: its first document is refused.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(text("Too much text to write")));
    before = other.sent.size();
    other.set(edit, "pzAttributedString", QString(document).replace(u'b', u'c'));
    QCOMPARE(other.sent.size(), before + 1);
    QCOMPARE(other.sent.last().value(text("refusal")), text("too-much-text"));
}

// A peer over a button, drawing on an allowance of 100 ms of the peers' time (a burst of
// 100 ms) whose clock the test moves.
struct PeersOnATestClock
{
    QWidget window;
    QPushButton *button = new QPushButton(QStringLiteral("Before"), &window);
    std::shared_ptr<qint64> now = std::make_shared<qint64>(0);
    std::shared_ptr<PeerWork> work = std::make_shared<PeerWork>([now = now] { return *now; },
        std::chrono::milliseconds(100), std::chrono::milliseconds(100));
    Peer peer { work };

    PeersOnATestClock() { peer.tree(); }

    // After long enough for the allowance to be full again, that much of it used.
    void useAfterARest(std::chrono::milliseconds used)
    {
        *now += 10'000;
        peer.session.share().charge(used);
    }
};

// The peers' time on the GUI thread, of a clock the test moves: used up, a write is refused
// with the share the peers have; the few reads a person's selection makes are answered, and a
// read faster than a person's pace waits, with the write after it, until the time has come back;
// then both are handled in order, and the read answers with the value before the write.
void CompanionSessionTest::pastThePeersTimeWritesAreRefusedAndOtherMessagesWait()
{
    PeersOnATestClock clock;
    QPushButton *button = clock.button;
    Peer &peer = clock.peer;
    // Just past the allowance, once full again: writes are refused, and the rest waits.
    clock.useAfterARest(std::chrono::milliseconds(105));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(text("busy with Ocellan's requests")));
    qsizetype before = peer.sent.size();
    peer.session.receive(QVariantMap { { text("command"), text("set-property") },
        { text("component"), peer.index(button) }, { text("key"), text("title") },
        { text("value"), text("Refused") }, { text("serial"), 7 } });
    QCOMPARE(peer.sent.size(), before + 1);
    const QVariantMap refusal = peer.sent.last();
    QCOMPARE(refusal.value(text("refusal")), text("too-much-work"));
    QCOMPARE(refusal.value(text("detail")), text("10"));
    QCOMPARE(refusal.value(text("serial")).toInt(), 7);
    QCOMPARE(button->text(), text("Before"));

    const QVariantMap read { { text("command"), text("get-properties") },
        { text("component"), peer.index(button) } };
    before = peer.sent.size();
    for (int i = 0; i < PeerWork::personsReadsAtOnce; ++i)
        peer.session.receive(read);
    QCOMPARE(peer.sent.size(), before + PeerWork::personsReadsAtOnce);
    QVERIFY(!peer.session.isHolding());

    before = peer.sent.size();
    peer.session.receive(read);
    peer.session.receive(QVariantMap { { text("command"), text("set-property") },
        { text("component"), peer.index(button) }, { text("key"), text("title") },
        { text("value"), text("After") } });
    QVERIFY(peer.session.isHolding());
    QCOMPARE(peer.sent.size(), before);
    QCOMPARE(button->text(), text("Before"));

    QSignalSpy resumed(&peer.session, &CompanionSession::resumed);
    *clock.now += 1000;
    QTRY_COMPARE(resumed.size(), 1);
    QVERIFY(!peer.session.isHolding());
    QCOMPARE(peer.sent.size(), before + 1);
    QCOMPARE(
        peer.sent.last().value(text("properties")).toMap().value(text("title")), text("Before"));
    QCOMPARE(button->text(), text("After"));
}

// Each link spends its own share of the peers' time: three links reading window images until
// theirs is gone refuse none of a person's edits on a fourth, nor hold its reads.
void CompanionSessionTest::linkSpendingAllHoldsNoOtherLink()
{
    QWidget window;
    window.resize(800, 600);
    auto *layout = new QVBoxLayout(&window);
    for (int i = 0; i < 40; ++i)
        layout->addWidget(new QLabel(text("Label %1").arg(i)));
    auto *edited = new QPushButton(text("Edited"), &window);
    layout->addWidget(edited);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The allowances do not fill while the test runs.
    const auto work = std::make_shared<PeerWork>(
        [] { return qint64(0); }, std::chrono::milliseconds(10), std::chrono::milliseconds(30));
    std::vector<std::unique_ptr<Peer>> readers;
    for (int i = 0; i < 3; ++i) {
        readers.push_back(std::make_unique<Peer>(work));
        readers.back()->tree();
    }
    Peer person(work);
    person.tree();
    const QVariantMap readImage { { text("command"), text("get-image") },
        { text("component"), person.index(&window) } };
    for (int round = 0; round < 10'000; ++round) {
        bool allHeld = true;
        for (const auto &reader : readers) {
            if (!reader->session.isHolding())
                reader->session.receive(readImage);
            allHeld = allHeld && reader->session.isHolding();
        }
        QCOMPARE(person.set(edited, "title", text("Edit %1").arg(round)), QString());
        if (allHeld)
            break;
    }
    for (const auto &reader : readers)
        QVERIFY(reader->session.isHolding());
    QCOMPARE(person.set(edited, "title", text("Last")), QString());
    QCOMPARE(edited->text(), text("Last"));
    QCOMPARE(person.properties(edited).value(text("title")), text("Last"));
    QVERIFY(!person.session.isHolding());
}

// A slider whose slot opens a modal dialog and waits for the person's answer: the wait is not
// the peer's work. Another link is served while the dialog is open, and once it is answered the
// writing link's next read and edit, and the other's, are taken at once.
void CompanionSessionTest::dialogAWriteOpensIsNotThePeersTime()
{
    QWidget window;
    auto *slider = new QSlider(Qt::Horizontal, &window);
    slider->setRange(0, 100);
    auto *button = new QPushButton(text("Other"), &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Far less time than the dialog stays open.
    const auto work = std::make_shared<PeerWork>(platform::RateBudget::Clock(),
        std::chrono::milliseconds(10), std::chrono::milliseconds(100));
    Peer writer(work);
    writer.tree();
    Peer other(work);
    other.tree();
    bool otherServedMeanwhile = false;
    QObject::connect(slider, &QSlider::valueChanged, slider, [&] {
        QDialog dialog(&window);
        dialog.setModal(true);
        QEventLoop answer;
        QObject::connect(&dialog, &QDialog::finished, &answer, &QEventLoop::quit);
        dialog.open();
        QTimer::singleShot(
            0, &dialog, [&] { otherServedMeanwhile = !other.properties(button).isEmpty(); });
        // The person answers after a while.
        QTimer::singleShot(400, &dialog, &QDialog::accept);
        answer.exec();
    });
    QCOMPARE(writer.set(slider, "doubleValue", 40), QString());
    QCOMPARE(slider->value(), 40);
    QVERIFY(otherServedMeanwhile);

    QCOMPARE(writer.properties(slider).value(text("doubleValue")).toInt(), 40);
    QVERIFY(!writer.session.isHolding());
    QCOMPARE(other.set(button, "title", text("After")), QString());
    QCOMPARE(button->text(), text("After"));
    QCOMPARE(other.properties(button).value(text("title")), text("After"));
    QVERIFY(!other.session.isHolding());
}

// The messages that come while a write's slot runs an event loop wait in the session's one
// queue, with any held for want of time, and are handled in order once the write has ended.
void CompanionSessionTest::messagesDuringAWriteWaitInOrder()
{
    QWidget window;
    auto *slider = new QSlider(Qt::Horizontal, &window);
    slider->setRange(0, 100);
    Peer peer;
    peer.tree();
    const quint64 index = peer.index(slider);
    qsizetype answeredInside = -1;
    bool holdingInside = false;
    QObject::connect(slider, &QSlider::valueChanged, slider, [&](int value) {
        if (value != 40)
            return;
        const qsizetype before = peer.sent.size();
        peer.session.receive(QVariantMap {
            { text("command"), text("get-properties") }, { text("component"), index } });
        peer.session.receive(
            QVariantMap { { text("command"), text("set-property") }, { text("component"), index },
                { text("key"), text("doubleValue") }, { text("value"), 70 } });
        holdingInside = peer.session.isHolding();
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
        answeredInside = peer.sent.size() - before;
    });
    const qsizetype before = peer.sent.size();
    QSignalSpy resumed(&peer.session, &CompanionSession::resumed);
    QCOMPARE(peer.set(slider, "doubleValue", 40), QString());
    QVERIFY(holdingInside);
    QCOMPARE(answeredInside, qsizetype(0));
    QCOMPARE(slider->value(), 40);
    QTRY_COMPARE(resumed.size(), 1);
    QCOMPARE(peer.sent.size(), before + 1);
    QCOMPARE(
        peer.sent.last().value(text("properties")).toMap().value(text("doubleValue")).toInt(), 40);
    QCOMPARE(slider->value(), 70);
}

// A link's first read is answered whatever its share has left; the reads after it that come
// faster than a person's pace, once the link has spent a burst past its share, wait.
void CompanionSessionTest::firstReadOfALinkIsNotHeld()
{
    PeersOnATestClock clock;
    Peer late(clock.work);
    late.session.share().charge(std::chrono::seconds(10));
    QVERIFY(late.session.share().room() == PeerWork::Room::None);
    QVERIFY(!late.tree().isEmpty());
    const qsizetype before = late.sent.size();
    late.session.receive(QVariantMap { { text("command"), text("get-properties") },
        { text("component"), late.index(clock.button) } });
    QVERIFY(late.session.isHolding());
    QCOMPARE(late.sent.size(), before);
}

// A refusal is work for the host too: refusals as fast as a peer sends them use the peers'
// time, and once that is gone further past than a few refusals' worth, even writes wait.
void CompanionSessionTest::refusalsUseThePeersTimeToo()
{
    PeersOnATestClock clock;
    QPushButton *button = clock.button;
    Peer &peer = clock.peer;
    // The allowance full again, then used up to its end.
    clock.useAfterARest(std::chrono::milliseconds(100));
    const QVariantMap write { { text("command"), text("set-property") },
        { text("component"), peer.index(button) }, { text("key"), text("noSuchKey") },
        { text("value"), 1 } };
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(text("busy with Ocellan's requests")));
    qint64 refused = 0;
    // Each refusal takes microseconds: the bound is far past the few thousand that use the
    // allowance's margin up.
    while (!peer.session.isHolding() && refused < 10'000'000) {
        const qsizetype before = peer.sent.size();
        peer.session.receive(write);
        if (peer.sent.size() > before) {
            QCOMPARE(peer.sent.last().value(text("refusal")), text("too-much-work"));
            ++refused;
        }
    }
    QVERIFY2(peer.session.isHolding(), qPrintable(QString::number(refused)));
    QVERIFY(refused > 0);
}

void CompanionSessionTest::numbersTheWidgetCannotTakeAreRefused_data()
{
    QTest::addColumn<WidgetFactory>("factory");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");

    const auto spinBox = []() -> QWidget * {
        auto *spin = new QSpinBox;
        spin->setRange(0, 100);
        spin->setValue(42);
        return spin;
    };
    const auto twoTabs = []() -> QWidget * {
        auto *tabs = new QTabWidget;
        tabs->addTab(new QWidget, text("One"));
        tabs->addTab(new QWidget, text("Two"));
        return tabs;
    };
    const auto object = int(Role::Object);
    QTest::newRow("visible items below zero") << WidgetFactory([]() -> QWidget * {
        auto *combo = new QComboBox;
        combo->setEditable(true);
        return combo;
    }) << object << "numberOfVisibleItems" << QVariant(-3);
    QTest::newRow("stepper below its minimum")
        << WidgetFactory(spinBox) << object << "doubleValue" << QVariant(-5);
    QTest::newRow("stepper above its maximum")
        << WidgetFactory(spinBox) << object << "doubleValue" << QVariant(500);
    QTest::newRow("stepper cell above its maximum")
        << WidgetFactory(spinBox) << int(Role::Cell) << "doubleValue" << QVariant(500);
    QTest::newRow("negative stepper increment")
        << WidgetFactory(spinBox) << object << "increment" << QVariant(-2);
    QTest::newRow("fractional stepper above its maximum") << WidgetFactory([]() -> QWidget * {
        auto *spin = new QDoubleSpinBox;
        spin->setRange(0, 1);
        return spin;
    }) << object << "doubleValue" << QVariant(1.5);
    QTest::newRow("slider above its maximum") << WidgetFactory([]() -> QWidget * {
        auto *slider = new QSlider;
        slider->setRange(0, 10);
        return slider;
    }) << object << "doubleValue" << QVariant(11);
    // A new bar holds -1, below its range, until it is given a value: that value reads back.
    QTest::newRow("progress below its minimum") << WidgetFactory([]() -> QWidget * {
        auto *bar = new QProgressBar;
        bar->setValue(50);
        return bar;
    }) << object << "doubleValue" << QVariant(-1);
    QTest::newRow("tab past the last")
        << WidgetFactory(twoTabs) << object << "pzCurrentTabViewItemIndex" << QVariant(2);
    QTest::newRow("row height of zero")
        << WidgetFactory([]() -> QWidget * { return new QTableWidget(2, 2); }) << object
        << "rowHeight" << QVariant(0);
    QTest::newRow("row height past the bound")
        << WidgetFactory([]() -> QWidget * { return new QTableWidget(2, 2); }) << object
        << "rowHeight" << QVariant(9000);
    QTest::newRow("negative indentation")
        << WidgetFactory([]() -> QWidget * { return new QTreeWidget; }) << object
        << "indentationPerLevel" << QVariant(-4);
    QTest::newRow("outline column past the last")
        << WidgetFactory([]() -> QWidget * { return new QTreeWidget; }) << object
        << "pzOutlineTableColumnIndex" << QVariant(3);
    QTest::newRow("writing direction that is none")
        << WidgetFactory([]() -> QWidget * { return new QLineEdit; }) << object
        << "baseWritingDirection" << QVariant(5);
    QTest::newRow("line break mode that is none")
        << WidgetFactory([]() -> QWidget * { return new QLabel(text("l")); }) << object
        << "pzLineBreakMode" << QVariant(9);
    QTest::newRow("tick mark position that is none") << WidgetFactory([]() -> QWidget * {
        auto *slider = new QSlider;
        slider->setTickPosition(QSlider::TicksBelow);
        return slider;
    }) << object << "tickMarkPosition" << QVariant(7);
    QTest::newRow("tick mark position without tick marks")
        << WidgetFactory([]() -> QWidget * { return new QSlider; }) << object << "tickMarkPosition"
        << QVariant(1);
    QTest::newRow("image position a tool button cannot show")
        << WidgetFactory([]() -> QWidget * { return new QToolButton; }) << object << "imagePosition"
        << QVariant(4);
    QTest::newRow("border type that is none")
        << WidgetFactory([]() -> QWidget * { return new QScrollArea; }) << object << "borderType"
        << QVariant(7);
    QTest::newRow("date picker style without a counterpart")
        << WidgetFactory([]() -> QWidget * { return new QDateEdit; }) << object << "datePickerStyle"
        << QVariant(1);
    QTest::newRow("push button that cannot be checked")
        << WidgetFactory([]() -> QWidget * { return new QPushButton(text("p")); }) << object
        << "state" << QVariant(1);
    QTest::newRow("mixed state of a two-state box")
        << WidgetFactory([]() -> QWidget * { return new QCheckBox(text("c")); }) << object
        << "state" << QVariant(-1);
    QTest::newRow("view frame below its minimum size") << WidgetFactory([]() -> QWidget * {
        auto *view = new QWidget;
        view->setMinimumSize(50, 40);
        return view;
    }) << object << "frame" << rect(0, 0, 20, 60);
    QTest::newRow("view frame above its maximum size") << WidgetFactory([]() -> QWidget * {
        auto *view = new QWidget;
        view->setMaximumSize(50, 40);
        return view;
    }) << object << "frame" << rect(0, 0, 30, 60);
    QTest::newRow("window content below its minimum size")
        << WidgetFactory([]() -> QWidget * { return new QWidget; }) << int(Role::Window)
        << "pzContentSize" << QVariant::fromValue(platform::Size { 10, 10 });
    QTest::newRow("window frame below its minimum size")
        << WidgetFactory([]() -> QWidget * { return new QWidget; }) << int(Role::Window) << "frame"
        << rect(0, 0, 10, 10);
    QTest::newRow("check box state that is none")
        << WidgetFactory([]() -> QWidget * { return new QCheckBox(text("c")); }) << object
        << "state" << QVariant(2);
    // A number the widget would round is not the number it was given.
    QTest::newRow("fraction for a stepper")
        << WidgetFactory(spinBox) << object << "doubleValue" << QVariant(42.7);
    QTest::newRow("fraction for a stepper's minimum")
        << WidgetFactory(spinBox) << object << "minValue" << QVariant(0.5);
    QTest::newRow("fraction for a slider") << WidgetFactory([]() -> QWidget * {
        auto *slider = new QSlider;
        slider->setRange(0, 100);
        return slider;
    }) << object << "doubleValue" << QVariant(75.5);
    QTest::newRow("fraction for a progress bar")
        << WidgetFactory([]() -> QWidget * { return new QProgressBar; }) << object << "doubleValue"
        << QVariant(20.25);
    QTest::newRow("more decimals than a stepper shows") << WidgetFactory([]() -> QWidget * {
        auto *spin = new QDoubleSpinBox;
        spin->setDecimals(2);
        return spin;
    }) << object << "doubleValue" << QVariant(3.14159);
    QTest::newRow("one decimal more than a stepper shows") << WidgetFactory([]() -> QWidget * {
        auto *spin = new QDoubleSpinBox;
        spin->setDecimals(2);
        return spin;
    }) << object << "doubleValue" << QVariant(3.141);
    QTest::newRow("fraction for a tab position")
        << WidgetFactory([]() -> QWidget * { return new QTabWidget; }) << object << "tabViewType"
        << QVariant(1.6);
    QTest::newRow("fraction for a check box state")
        << WidgetFactory([]() -> QWidget * { return new QCheckBox(text("c")); }) << object
        << "state" << QVariant(0.6);
    QTest::newRow("fraction for the current tab")
        << WidgetFactory(twoTabs) << object << "pzCurrentTabViewItemIndex" << QVariant(0.7);
}

// A number outside what the widget can take is refused with its reason rather than held to
// the nearest value the widget takes (or ignored): nothing changes, and Ocellan hears why.
void CompanionSessionTest::numbersTheWidgetCannotTakeAreRefused()
{
    QFETCH(WidgetFactory, factory);
    QFETCH(int, role);
    QFETCH(QString, key);
    QFETCH(QVariant, value);

    QWidget window;
    window.setMinimumSize(100, 80);
    QWidget *widget = placed(factory, &window);
    QWidget *target = Role(role) == Role::Window ? &window : widget;
    Peer peer;
    peer.tree();
    const QVariantMap before = peer.properties(target, Role(role));
    QVERIFY2(before.contains(key), qPrintable(key));
    // What the widget cannot hold is named where the companion can tell.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("is not a value|cannot hold")));
    const qsizetype sent = peer.sent.size();
    peer.command("set-property",
        { { text("component"), peer.index(target, Role(role)) }, { text("key"), key },
            { text("value"), value }, { text("serial"), 12 } });
    QCOMPARE(peer.sent.size(), sent + 1);
    const QVariantMap reply = peer.sent.last();
    QCOMPARE(reply.value(text("result")), text("set-property"));
    QCOMPARE(reply.value(text("serial")).toULongLong(), quint64(12));
    QVERIFY(reply.value(text("error")).toString().contains(key));
    QVERIFY(platform::isEqual(QVariant(peer.properties(target, Role(role))), QVariant(before)));
}

void CompanionSessionTest::shownTitleIsTheTextAsQtDrawsIt_data()
{
    QTest::addColumn<WidgetFactory>("factory");
    QTest::addColumn<QString>("shown");

    // A label shows its mnemonic only when it has a buddy, as QLabel draws it.
    QTest::newRow("label without a buddy")
        << WidgetFactory([]() -> QWidget * { return new QLabel(text("&Name:")); }) << "&Name:";
    QTest::newRow("buddy label") << WidgetFactory([]() -> QWidget * {
        auto *label = new QLabel(text("&Name:"));
        label->setBuddy(new QLineEdit(label));
        return label;
    }) << "Name:";
    QTest::newRow("buddy label with a written ampersand") << WidgetFactory([]() -> QWidget * {
        auto *label = new QLabel(text("Salt && &Pepper"));
        label->setBuddy(new QLineEdit(label));
        return label;
    }) << "Salt & Pepper";
    QTest::newRow("buddy label without a mnemonic") << WidgetFactory([]() -> QWidget * {
        auto *label = new QLabel(text("Name:"));
        label->setBuddy(new QLineEdit(label));
        return label;
    }) << "Name:";
    QTest::newRow("rich text label") << WidgetFactory([]() -> QWidget * {
        return new QLabel(text("<center><b>Long</b> title</center>"));
    }) << "Long title";
    QTest::newRow("rich text buddy label") << WidgetFactory([]() -> QWidget * {
        auto *label = new QLabel(text("<b>&amp;Save</b> as"));
        label->setBuddy(new QLineEdit(label));
        return label;
    }) << "Save as";
    QTest::newRow("markup in a plain text label") << WidgetFactory([]() -> QWidget * {
        auto *label = new QLabel(text("<b>bold</b>"));
        label->setTextFormat(Qt::PlainText);
        return label;
    }) << "<b>bold</b>";
    QTest::newRow("markdown label") << WidgetFactory([]() -> QWidget * {
        auto *label = new QLabel(text("**Bold** text"));
        label->setTextFormat(Qt::MarkdownText);
        return label;
    }) << "Bold text";
}

// Besides the raw text, which an edit writes, a label's cell tells the text as Qt draws it
// where the two differ, which Ocellan shows in its titles.
void CompanionSessionTest::shownTitleIsTheTextAsQtDrawsIt()
{
    QFETCH(WidgetFactory, factory);
    QFETCH(QString, shown);

    QWidget window;
    Peer peer;
    auto *label = qobject_cast<QLabel *>(placed(factory, &window));
    QVERIFY(label);
    const QVariantMap properties
        = peer.component(label, Role::Cell).value(text("properties")).toMap();
    QCOMPARE(properties.value(text("title")).toString(), label->text());
    QCOMPARE(
        properties.value(text("pzShownTitle"), properties.value(text("title"))).toString(), shown);
    QCOMPARE(properties.contains(text("pzShownTitle")), shown != label->text());
}

void CompanionSessionTest::passwordTextIsMasked_data()
{
    QTest::addColumn<int>("echoMode");
    QTest::addColumn<QString>("reported");

    const QString bullets(7, QChar(0x2022));
    QTest::newRow("password") << int(QLineEdit::Password) << bullets;
    QTest::newRow("password shown while edited") << int(QLineEdit::PasswordEchoOnEdit) << bullets;
    QTest::newRow("no echo") << int(QLineEdit::NoEcho) << QString();
    QTest::newRow("plain field") << int(QLineEdit::Normal) << text("hunter2");
}

void CompanionSessionTest::passwordTextIsMasked()
{
    QFETCH(int, echoMode);
    QFETCH(QString, reported);

    QWidget window;
    auto *edit = new QLineEdit(text("hunter2"), &window);
    edit->setEchoMode(QLineEdit::EchoMode(echoMode));
    auto *combo = new QComboBox(&window);
    combo->setEditable(true);
    combo->lineEdit()->setEchoMode(QLineEdit::EchoMode(echoMode));
    combo->setEditText(text("hunter2"));
    Peer peer;
    const QVariantMap tree = peer.tree();
    QCOMPARE(peer.properties(edit).value(text("pzTitle")), QVariant(reported));
    QCOMPARE(peer.properties(edit, Role::Cell).value(text("title")), QVariant(reported));
    QCOMPARE(peer.properties(combo).value(text("pzTitle")), QVariant(reported));
    const QVariantMap entry = tree.value(QString::number(peer.index(edit))).toMap();
    QCOMPARE(entry.value(text("properties")).toMap().value(text("pzTitle")), QVariant(reported));
}

void CompanionSessionTest::snapshotIsPng()
{
    QWidget window;
    auto *button = new QPushButton(text("Snap"), &window);
    button->resize(80, 30);
    Peer peer;
    peer.tree();
    const QVariantMap reply
        = peer.command("get-image", { { text("component"), peer.index(button) } });
    QCOMPARE(reply.value(text("result")), text("get-image"));
    QCOMPARE(reply.value(text("component")).toULongLong(), peer.index(button));
    const QByteArray data = reply.value(text("image")).toByteArray();
    QVERIFY(data.startsWith("\x89PNG"));
    const QImage image = QImage::fromData(data, "PNG");
    const double scale = reply.value(text("scale")).toDouble();
    QCOMPARE(scale, button->devicePixelRatioF());
    QCOMPARE(image.size() / scale, QSize(80, 30));

    const QVariantMap application
        = peer.command("get-image", { { text("component"), peer.index(qApp) } });
    QVERIFY(platform::isNullObject(application.value(text("image"))));
}

void CompanionSessionTest::hugeSnapshotIsScaledDown()
{
    QWidget window;
    auto *canvas = new QLabel(text("wide"), &window);
    canvas->setAutoFillBackground(true);
    canvas->setGeometry(0, 0, 6000, 1500);
    Peer peer;
    peer.tree();
    const QVariantMap reply
        = peer.command("get-image", { { text("component"), peer.index(canvas) } });
    const QImage image = QImage::fromData(reply.value(text("image")).toByteArray(), "PNG");
    QCOMPARE(image.size(), QSize(2048, 512));
    // Shown at its scale, the snapshot has the canvas's size.
    QVERIFY(qAbs(reply.value(text("scale")).toDouble() * 6000 - 2048) < 0.01);
}

// A widget that leaves its background to its parent shows in its snapshot over what the parent
// paints there, as on screen; one that fills its own background shows that.
void CompanionSessionTest::snapshotShowsWhatTheParentPaintsBehind_data()
{
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<bool>("insideAFrame");
    QTest::addColumn<QRgb>("shown");
    // A see-through fill shows over the page, as the screen blends it.
    const QColor seeThrough(20, 90, 160, 100);
    QImage blended(1, 1, QImage::Format_ARGB32_Premultiplied);
    blended.fill(PageWidget::pageColour);
    QPainter(&blended).fillRect(0, 0, 1, 1, seeThrough);
    QTest::newRow("see-through") << QColor() << false << PageWidget::pageColour;
    QTest::newRow("see-through inside a see-through frame")
        << QColor() << true << PageWidget::pageColour;
    QTest::newRow("filling its own background")
        << QColor(20, 90, 160) << false << qRgb(20, 90, 160);
    QTest::newRow("filling its background with a see-through colour")
        << seeThrough << false << blended.pixel(0, 0);
}

void CompanionSessionTest::snapshotShowsWhatTheParentPaintsBehind()
{
    QFETCH(QColor, fill);
    QFETCH(bool, insideAFrame);
    QFETCH(QRgb, shown);
    QWidget window;
    window.resize(300, 200);
    auto *page = new PageWidget;
    page->setParent(&window);
    page->setGeometry(10, 10, 280, 180);
    QWidget *holder = page;
    if (insideAFrame) {
        holder = new QWidget(page);
        holder->setGeometry(5, 5, 270, 170);
    }
    auto *sheet = new QWidget(holder);
    sheet->setGeometry(20, 30, 120, 60);
    if (fill.isValid()) {
        QPalette own = sheet->palette();
        own.setColor(QPalette::Window, fill);
        sheet->setPalette(own);
        sheet->setAutoFillBackground(true);
    }
    auto *line = new QLabel(text("Once upon a time"), sheet);
    line->setGeometry(2, 2, 116, 20);
    Peer peer;
    peer.tree();
    const QVariantMap reply
        = peer.command("get-image", { { text("component"), peer.index(sheet) } });
    const QImage image = QImage::fromData(reply.value(text("image")).toByteArray(), "PNG");
    const double scale = reply.value(text("scale")).toDouble();
    QCOMPARE(image.size() / scale, QSize(120, 60));
    // Below the label, where only the background shows: on the page, past its corner, which
    // the point would be on were the page's backdrop taken from its top-left.
    QVERIFY(!PageWidget::corner.contains(sheet->mapTo(page, QPoint(60, 45))));
    QVERIFY(PageWidget::corner.contains(QPoint(60, 45)));
    QCOMPARE(QColor(image.pixel(QPoint(60, 45) * scale)), QColor(shown));
}

// The snapshot of a selected window shows the application alone, not the frame that marks the
// selection in it; the frame stays on screen meanwhile.
void CompanionSessionTest::snapshotOfAWindowLeavesOutTheHighlight()
{
    QWidget window;
    window.resize(120, 80);
    QPalette white = window.palette();
    white.setColor(QPalette::Window, Qt::white);
    window.setPalette(white);
    window.setAutoFillBackground(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Peer peer;
    peer.tree();
    const quint64 index = peer.index(&window, Role::Window);
    peer.command("select-components", { { text("components"), QVariantList { index } } });
    QWidget *frame = peer.session.selectionHighlight().frame();
    QVERIFY(frame);
    QCOMPARE(frame->geometry(), window.rect());
    EventCounter hides(QEvent::Hide);
    frame->installEventFilter(&hides);

    const QVariantMap reply = peer.command("get-image", { { text("component"), index } });
    const QImage image = QImage::fromData(reply.value(text("image")).toByteArray(), "PNG");
    QVERIFY(!image.isNull());
    const double scale = reply.value(text("scale")).toDouble();
    QCOMPARE(image.size() / scale, window.size());
    // The frame's line runs along the edges and its tint covers the middle.
    for (const QPoint point : { QPoint(1, 1), QPoint(60, 40), QPoint(118, 78) })
        QCOMPARE(image.pixelColor(point * scale), QColor(Qt::white));
    QCOMPARE(peer.session.selectionHighlight().frame(), frame);
    QCOMPARE(hides.count, 0);
}

// A menu bar's item shows as its own part of the bar; one taken out of the bar shows nowhere,
// and has no snapshot rather than the whole bar's.
void CompanionSessionTest::menuBarItemSnapshotIsItsOwnArea_data()
{
    QTest::addColumn<bool>("takenOut");
    QTest::newRow("in the bar") << false;
    QTest::newRow("taken out of the bar") << true;
}

void CompanionSessionTest::menuBarItemSnapshotIsItsOwnArea()
{
    QFETCH(bool, takenOut);
    QMainWindow window;
    QMenuBar *bar = window.menuBar();
    QAction *file = bar->addMenu(text("File"))->menuAction();
    bar->addMenu(text("Edit"));
    window.resize(300, 200);
    Peer peer;
    peer.tree();
    const quint64 index = peer.index(file, Role::MenuItem, 0, bar);
    const QRect shown = bar->actionGeometry(file);
    QVERIFY(shown.isValid());
    if (takenOut)
        bar->removeAction(file);
    const QVariantMap reply = peer.command("get-image", { { text("component"), index } });
    if (takenOut) {
        QVERIFY(platform::isNullObject(reply.value(text("image"))));
        return;
    }
    const QImage image = QImage::fromData(reply.value(text("image")).toByteArray(), "PNG");
    QCOMPARE(image.size() / reply.value(text("scale")).toDouble(), shown.size());
}

// A widget's geometry has no fractions: the edges of a frame between whole units go to the
// nearest ones, and the frame read back is the one placed.
void CompanionSessionTest::fractionalFrameIsPlacedOnWholeUnits()
{
    QWidget window;
    auto *view = new QWidget(&window);
    Peer peer;
    peer.tree();
    peer.set(view, "frame", rect(4.5, 19.5, 60.4, 30.6));
    QCOMPARE(view->geometry(), QRect(5, 20, 60, 30));
    QVERIFY(platform::isEqual(peer.properties(view).value(text("frame")), rect(5, 20, 60, 30)));
}

void CompanionSessionTest::selectionModeReportsClickInsteadOfActing()
{
    QWidget window;
    auto *button = new QPushButton(text("Press"), &window);
    window.resize(200, 100);
    button->setGeometry(10, 10, 100, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicked(button, &QPushButton::clicked);
    Peer peer;
    peer.tree();

    peer.command("set-selection-mode", { { text("enabled"), true } });
    QVERIFY(peer.session.isSelectionModeEnabled());
    const qsizetype before = peer.sent.size();
    QSignalSpy pressed(button, &QPushButton::pressed);
    DragCounter drags;
    button->installEventFilter(&drags);
    QTest::mousePress(button, Qt::LeftButton);
    QCOMPARE(pressed.count(), 0);
    QVERIFY(!button->isDown());
    QTest::mouseMove(button, QPoint(20, 12));
    QCOMPARE(drags.count, 0);
    QTest::mouseRelease(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(peer.sent.size(), before + 1);
    QCOMPARE(peer.sent.last().value(text("result")), text("get-selected-component"));
    QCOMPARE(peer.sent.last().value(text("component")).toULongLong(), peer.index(button));
    QWidget *frame = peer.session.hoverHighlight().frame();
    QVERIFY(frame);
    QCOMPARE(frame->geometry(), button->geometry());
    // The overlay itself is never reported.
    QVERIFY(!peer.tree().contains(QString::number(peer.index(frame))));
    // A double click picks as well: none of it reaches the widget.
    EventCounter doubleClicks(QEvent::MouseButtonDblClick);
    button->installEventFilter(&doubleClicks);
    QTest::mouseDClick(button, Qt::LeftButton);
    QCOMPARE(doubleClicks.count, 0);
    QCOMPARE(pressed.count(), 0);
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!button->isDown());

    peer.command("set-selection-mode", { { text("enabled"), false } });
    const qsizetype afterPick = peer.sent.size();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(peer.sent.size(), afterPick);
    QVERIFY(!peer.session.hoverHighlight().frame());
}

void CompanionSessionTest::selectComponentsHighlightsTheFirst()
{
    QWidget window;
    auto *first = new QLabel(text("first"), &window);
    auto *second = new QLabel(text("second"), &window);
    first->setGeometry(0, 0, 50, 20);
    second->setGeometry(0, 30, 50, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Peer peer;
    peer.tree();
    peer.command("select-components",
        { { text("components"), QVariantList { peer.index(second), peer.index(first) } } });
    QVERIFY(peer.session.selectionHighlight().frame());
    QCOMPARE(peer.session.selectionHighlight().frame()->geometry(), second->geometry());
    peer.command("select-components", { { text("components"), QVariantList() } });
    QVERIFY(!peer.session.selectionHighlight().frame());
}

enum class HighlightChange {
    MovedByOcellan,
    ResizedByTheApplication,
    ParentMoved,
    HiddenAndShown,
    HiddenAndShownInPlace,
    Reparented,
    Deleted
};
} // namespace

Q_DECLARE_METATYPE(HighlightChange)

namespace {

void CompanionSessionTest::selectionHighlightFollowsItsComponent_data()
{
    QTest::addColumn<HighlightChange>("change");

    QTest::newRow("moved through Ocellan") << HighlightChange::MovedByOcellan;
    QTest::newRow("resized by the application") << HighlightChange::ResizedByTheApplication;
    QTest::newRow("its parent moved") << HighlightChange::ParentMoved;
    QTest::newRow("hidden and shown again") << HighlightChange::HiddenAndShown;
    QTest::newRow("hidden and shown again in place") << HighlightChange::HiddenAndShownInPlace;
    QTest::newRow("moved into another parent") << HighlightChange::Reparented;
    QTest::newRow("deleted by the application") << HighlightChange::Deleted;
}

// The frame over the selected component stays over it when its frame changes, by whoever.
void CompanionSessionTest::selectionHighlightFollowsItsComponent()
{
    QFETCH(HighlightChange, change);

    QWidget window;
    window.resize(400, 300);
    auto *group = new QGroupBox(text("Group"), &window);
    group->setGeometry(10, 10, 200, 150);
    auto *other = new QWidget(&window);
    other->setGeometry(220, 20, 150, 150);
    QPointer<QPushButton> button = new QPushButton(text("Selected"), group);
    button->setGeometry(20, 30, 80, 25);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Peer peer;
    peer.tree();
    peer.command(
        "select-components", { { text("components"), QVariantList { peer.index(button) } } });
    const HighlightOverlay &highlight = peer.session.selectionHighlight();
    auto covered = [&] { return QRect(button->mapTo(&window, QPoint()), button->size()); };
    QVERIFY(highlight.frame());
    QCOMPARE(highlight.frame()->geometry(), covered());

    switch (change) {
    case HighlightChange::MovedByOcellan:
        peer.set(button, "frame", rect(50, 60, 90, 40));
        QCOMPARE(button->geometry(), QRect(50, 60, 90, 40));
        break;
    case HighlightChange::ResizedByTheApplication:
        button->resize(120, 50);
        break;
    case HighlightChange::ParentMoved:
        group->move(40, 70);
        break;
    case HighlightChange::HiddenAndShown:
        button->hide();
        QTRY_VERIFY(!highlight.frame());
        button->move(5, 90);
        button->show();
        break;
    case HighlightChange::HiddenAndShownInPlace:
        button->hide();
        QTRY_VERIFY(!highlight.frame());
        button->show();
        break;
    case HighlightChange::Reparented:
        button->setParent(other);
        button->move(15, 25);
        button->show();
        break;
    case HighlightChange::Deleted:
        delete button.data();
        QTRY_VERIFY(!highlight.frame());
        return;
    }
    QTRY_VERIFY(highlight.frame());
    QTRY_COMPARE(highlight.frame()->geometry(), covered());
}

void CompanionSessionTest::selectionHighlightFramesOnlyTheShownPart_data()
{
    QTest::addColumn<int>("scrolled");
    QTest::addColumn<QRect>("shown");

    // The button is 100 x 60 at (0, 100) in a 200 x 400 page; the viewport is 120 wide and
    // 140 high at (10, 10) of the window.
    QTest::newRow("all of it in view") << 0 << QRect(10, 110, 100, 40);
    QTest::newRow("half scrolled out at the top") << 130 << QRect(10, 10, 100, 30);
    QTest::newRow("scrolled out of view") << 250 << QRect();
}

// A component partly scrolled out of view is framed only where it shows.
void CompanionSessionTest::selectionHighlightFramesOnlyTheShownPart()
{
    QFETCH(int, scrolled);
    QFETCH(QRect, shown);

    QWidget window;
    window.resize(300, 300);
    auto *scrollArea = new QScrollArea(&window);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setGeometry(10, 10, 120, 140);
    auto *page = new QWidget;
    page->resize(200, 400);
    auto *button = new QPushButton(text("Half"), page);
    button->setGeometry(0, 100, 100, 60);
    scrollArea->setWidget(page);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Peer peer;
    peer.tree();
    peer.command(
        "select-components", { { text("components"), QVariantList { peer.index(button) } } });
    scrollArea->verticalScrollBar()->setValue(scrolled);
    QCOMPARE(page->y(), -scrolled);

    const HighlightOverlay &highlight = peer.session.selectionHighlight();
    if (shown.isNull()) {
        QTRY_VERIFY(!highlight.frame());
        return;
    }
    QTRY_VERIFY(highlight.frame());
    QTRY_COMPARE(highlight.frame()->geometry(), shown);
}

enum class SectionChange { WidthWritten, ResizedByTheApplication, Moved, Scrolled };
} // namespace

Q_DECLARE_METATYPE(SectionChange)

namespace {

void CompanionSessionTest::columnHighlightFollowsItsSection_data()
{
    QTest::addColumn<SectionChange>("change");

    QTest::newRow("width written through Ocellan") << SectionChange::WidthWritten;
    QTest::newRow("resized by the application") << SectionChange::ResizedByTheApplication;
    QTest::newRow("moved before the first") << SectionChange::Moved;
    QTest::newRow("scrolled sideways") << SectionChange::Scrolled;
}

// A column's frame covers its title as it is now: a section resized, moved or scrolled changes
// nothing of the header widget itself.
void CompanionSessionTest::columnHighlightFollowsItsSection()
{
    QFETCH(SectionChange, change);

    QWidget window;
    window.resize(400, 300);
    auto *table = new QTableWidget(3, 4, &window);
    table->setGeometry(10, 10, 300, 200);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView *header = table->horizontalHeader();
    for (int column = 0; column < 4; ++column)
        header->resizeSection(column, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Peer peer;
    peer.tree();
    peer.command("select-components",
        { { text("components"), QVariantList { peer.index(table, Role::Column, 1) } } });
    const HighlightOverlay &highlight = peer.session.selectionHighlight();
    const auto covered = [&] {
        const QRect section(
            header->sectionViewportPosition(1), 0, header->sectionSize(1), header->height());
        return QRect(header->mapTo(&window, section.topLeft()), section.size())
            & QRect(header->mapTo(&window, QPoint()), header->size());
    };
    QVERIFY(highlight.frame());
    QCOMPARE(highlight.frame()->geometry(), covered());

    switch (change) {
    case SectionChange::WidthWritten:
        QCOMPARE(peer.set(table, text("width"), 60, Role::Column, 1), QString());
        QCOMPARE(header->sectionSize(1), 60);
        break;
    case SectionChange::ResizedByTheApplication:
        header->resizeSection(1, 150);
        break;
    case SectionChange::Moved:
        header->moveSection(1, 0);
        break;
    case SectionChange::Scrolled:
        table->horizontalScrollBar()->setValue(50);
        QCOMPARE(header->offset(), 50);
        break;
    }
    QTRY_COMPARE(highlight.frame()->geometry(), covered());
}

void CompanionSessionTest::malformedMessagesAreDropped_data()
{
    QTest::addColumn<QVariant>("message");

    auto command = [](const char *name, QVariantMap arguments = {}) {
        arguments.insert(text("command"), text(name));
        return QVariant(arguments);
    };
    QTest::newRow("not a dictionary") << QVariant(text("get-components"));
    QTest::newRow("no command") << QVariant(QVariantMap { { "component", 1 } });
    QTest::newRow("command not a string") << QVariant(QVariantMap { { "command", 3 } });
    QTest::newRow("unknown command") << command("format-disk");
    QTest::newRow("properties without component") << command("get-properties");
    QTest::newRow("component as text") << command("get-properties", { { "component", text("1") } });
    QTest::newRow("negative component") << command("get-image", { { "component", -1 } });
    QTest::newRow("fractional component") << command("get-image", { { "component", 1.5 } });
    QTest::newRow("unknown component") << command("get-image", { { "component", 999999 } });
    QTest::newRow("set-property without key")
        << command("set-property", { { "component", 1 }, { "value", 1 } });
    QTest::newRow("set-property without value")
        << command("set-property", { { "component", 1 }, { "key", text("hidden") } });
    QTest::newRow("types not a list") << command("set-types", { { "types", text("all") } });
    QTest::newRow("selection not a list") << command("select-components", { { "components", 4 } });
    QTest::newRow("selection mode without flag") << command("set-selection-mode");
}

void CompanionSessionTest::malformedMessagesAreDropped()
{
    QFETCH(QVariant, message);

    QWidget window;
    auto *button = new QPushButton(text("Still here"), &window);
    Peer peer;
    peer.tree();
    QCOMPARE(peer.index(qApp), 1u);
    const qsizetype before = peer.sent.size();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Dropped ")));
    peer.session.receive(message);
    QCOMPARE(peer.sent.size(), before);
    // The session goes on working, with the table it had.
    QCOMPARE(peer.properties(button).value(text("title")), text("Still here"));
}

void CompanionSessionTest::nothingIsReportedBeforeTheTypes()
{
    QWidget window;
    auto *button = new QPushButton(text("OK"), &window);
    QList<QVariantMap> sent;
    CompanionSession session([&](const QVariantMap &message) { sent.append(message); });
    session.receive(QVariantMap { { text("command"), text("get-components") } });
    QCOMPARE(sent.size(), 1); // the application alone is read at once
    const QVariantMap tree = sent.first().value(text("components")).toMap();
    QCOMPARE(tree.size(), 1); // the application alone, with no types and no children
    const QVariantMap application = tree.first().toMap();
    QVERIFY(application.value(text("types")).toList().isEmpty());
    QVERIFY(application.value(text("components")).toList().isEmpty());
    Q_UNUSED(button);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setDesktopFileName(text("org.ocellan.tests.desktop"));
    CompanionSessionTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_companionsession.moc"
