// A write undone gives back what the write changed beside its key: the window a maximum size
// shrank, the columns and the dock a larger font widened, the page that showed before a tab was
// hidden; what changed since by the application's own doing stays.
#include "companion/core/link/companionsession.h"
#include "platform/value.h"
#include "platform/valuetypes.h"

#include "sessionpeer.h"

#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace companion;

namespace {

QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

QVariant size(double width, double height)
{
    return QVariant::fromValue(platform::Size { width, height });
}

enum class Disturbed {
    WindowByMaximum,
    ColumnByFont,
    DockByFont,
    PageByHiddenTab,
    ColumnResizedSince
};
} // namespace

Q_DECLARE_METATYPE(Disturbed)

namespace {

// A main window with a dock whose tab widget lists files, as an audio editor's file list is,
// and a central part that holds its height.
struct Scene
{
    QMainWindow window;
    QDockWidget *dock = new QDockWidget(text("Files"), &window);
    QTabWidget *tabs = new QTabWidget;
    QTreeWidget *list = new QTreeWidget;
    QLabel *wide = new QLabel(text("A long description of the MIDI files"));
    QHeaderView *header = list->header();

    Scene()
    {
        auto *central = new QWidget;
        auto *layout = new QVBoxLayout(central);
        auto *tall = new QWidget;
        tall->setMinimumSize(100, 200);
        layout->addWidget(tall);
        window.setCentralWidget(central);
        list->setHeaderLabels({ text("Name"), text("Ch"), text("Path") });
        for (int row = 0; row < 5; ++row)
            new QTreeWidgetItem(list, { text("take.wav"), text("2"), text("/audio") });
        tabs->addTab(list, text("Audio"));
        tabs->addTab(wide, text("MIDI"));
        tabs->addTab(new QWidget, text("Other"));
        dock->setWidget(tabs);
        window.addDockWidget(Qt::LeftDockWidgetArea, dock);
        window.resize(800, 600);
    }
};

class SideGeometryTest : public QObject
{
    Q_OBJECT

private slots:
    void undoGivesBackWhatTheWriteChanged_data();
    void undoGivesBackWhatTheWriteChanged();
};

void SideGeometryTest::undoGivesBackWhatTheWriteChanged_data()
{
    QTest::addColumn<Disturbed>("disturbed");

    QTest::newRow("a window a maximum size shrank") << Disturbed::WindowByMaximum;
    QTest::newRow("a column a larger font widened") << Disturbed::ColumnByFont;
    QTest::newRow("a dock a larger font widened") << Disturbed::DockByFont;
    QTest::newRow("the page shown before its tab was hidden") << Disturbed::PageByHiddenTab;
    QTest::newRow("a column the application resized since keeps its width")
        << Disturbed::ColumnResizedSince;
}

// The value written, then the value the key held before written back, as Ocellan's undo does:
// what the first write changed beside the key comes back with the second.
void SideGeometryTest::undoGivesBackWhatTheWriteChanged()
{
    QFETCH(Disturbed, disturbed);

    Scene scene;
    if (disturbed == Disturbed::DockByFont)
        scene.tabs->setCurrentIndex(1);
    scene.header->resizeSection(1, scene.header->minimumSectionSize());
    scene.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
    // A dock the person narrowed as far as it goes keeps the width given.
    if (disturbed == Disturbed::DockByFont) {
        const int shown = scene.dock->width();
        scene.window.resizeDocks({ scene.dock }, { 0 }, Qt::Horizontal);
        QTRY_VERIFY(scene.dock->width() < shown);
    }
    Peer peer;
    peer.tree();

    // What the write is to change, as the application had it.
    const auto measure = [&]() -> QVariant {
        switch (disturbed) {
        case Disturbed::WindowByMaximum:
            return scene.window.size();
        case Disturbed::ColumnByFont:
        case Disturbed::ColumnResizedSince:
            return scene.header->sectionSize(1);
        case Disturbed::DockByFont:
            return scene.dock->width();
        case Disturbed::PageByHiddenTab:
            return scene.tabs->currentIndex();
        }
        return {};
    };
    QObject *object = scene.tabs;
    Role role = Role::Object;
    QString key = text("font");
    QVariant value = QVariant::fromValue(platform::Font { text("DejaVu Sans"), 30 });
    if (disturbed == Disturbed::WindowByMaximum) {
        object = &scene.window;
        role = Role::Window;
        key = text("pzContentMaxSize");
        value = size(500, 0);
    } else if (disturbed == Disturbed::PageByHiddenTab) {
        object = scene.list;
        key = text("hidden");
        value = true;
    }
    const QVariant held = peer.properties(object, role).value(key);
    QVERIFY(held.isValid());
    const QVariant before = measure();

    QCOMPARE(peer.set(object, key, value, role), QString());
    QVERIFY2(measure() != before, qPrintable(QDebug::toString(measure())));
    if (disturbed == Disturbed::ColumnResizedSince)
        scene.header->resizeSection(1, 90);
    const QVariant since = measure();

    QCOMPARE(peer.set(object, key, held, role), QString());
    QVERIFY(platform::isEqual(peer.properties(object, role).value(key), held));
    // Qt lays a main window out again at the next turn of the event loop.
    QTRY_COMPARE(measure(), disturbed == Disturbed::ColumnResizedSince ? since : before);
}

} // namespace

QTEST_MAIN(SideGeometryTest)
#include "tst_sidegeometry.moc"
