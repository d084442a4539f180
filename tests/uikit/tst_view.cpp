/*
 * Records view and controller callbacks in one string list and compares that list with the
 * expected sequence. LoggingController builds a LoggingView on demand and passes on its own log
 * pointer, so the order between the two shows up in a single place. Plain widgets serve as
 * windows, and showing, hiding or reparenting them drives install and uninstall. The log, where a
 * test uses one, is declared before the objects that write to it, so it outlives them.
 */
#include "objectmodel/applicationresponder.h"
#include "objectmodel/object.h"
#include "objectmodel/windowresponder.h"
#include "observation/observations.h"
#include "platform/assertion.h"
#include "support/testkit/assertionfailure.h"
#include "uikit/view.h"
#include "uikit/viewcontroller.h"

#include <QTest>

namespace {

class Model : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(int count READ count WRITE setCount)

public:
    int count() const { return m_count; }
    // The key given here has to match the one LoggingView observes; under another name its block
    // would not hear of the change.
    void setCount(int count) { setValueAndNotify(m_count, count, QStringLiteral("count")); }

private:
    int m_count = 0;
};

// What counts is the address: the same pointer is passed when the observation is added and when it
// is removed, so removal can pick out what this class added.
const char kLoggingViewContext = 0;

// A view that logs its lifecycle and observes a model only while installed.
class LoggingView : public PZView
{
    Q_OBJECT

public:
    // Both pointers are borrowed and have to outlive the view. Without a model the view logs its
    // lifecycle alone.
    LoggingView(QStringList *log, Model *model = nullptr)
        : m_log(log)
        , m_model(model)
    { }
    void viewDidInstall() override
    {
        PZView::viewDidInstall();
        m_log->append(QStringLiteral("view install"));
        // Starts anew on each install. A change made before the window is shown therefore goes
        // unlogged, and because uninstalling removes the observation, a second install does not
        // stack another one on top.
        if (m_model)
            addObservationWithObject(
                this, m_model, QStringLiteral("count"), PZChangedObservingOption,
                [this](PZBlockObservation *, const QVariantMap &) {
                    m_log->append(QStringLiteral("count changed"));
                },
                &kLoggingViewContext);
    }
    void viewWillUninstall() override
    {
        PZView::viewWillUninstall();
        m_log->append(QStringLiteral("view uninstall"));
        // Without this, a change made while the window is hidden would still be logged, and after
        // showing it again each change would be logged twice.
        removeAllObservationsForContext(this, &kLoggingViewContext);
    }

private:
    QStringList *m_log;
    Model *m_model;
};

class LoggingController : public PZViewController
{
    Q_OBJECT

public:
    explicit LoggingController(QStringList *log)
        : m_log(log)
    { }
    void viewDidInstall() override
    {
        PZViewController::viewDidInstall();
        m_log->append(QStringLiteral("controller install"));
    }
    void viewWillUninstall() override
    {
        PZViewController::viewWillUninstall();
        m_log->append(QStringLiteral("controller uninstall"));
    }
    // Counts runs of loadView(), so that a test can tell a cached view from a reloaded one.
    int loads = 0;
    int unloads = 0;

protected:
    void loadView() override
    {
        ++loads;
        // Loading ends in setView(), the same entry the tests call directly. The new view has no
        // parent yet; a test puts it into a window itself.
        setView(new LoggingView(m_log));
    }
    void viewWillUnload() override { ++unloads; }

private:
    QStringList *m_log;
};

class tst_View : public QObject
{
    Q_OBJECT

private slots:
    void installAndUninstallOrder_data();
    void installAndUninstallOrder();
    void movingBetweenShownWindowsKeepsInstalled();
    void observationsLiveOnlyWhileInstalled();
    void controllerLoadsItsViewOnce();
    void controllerRejectsForeignOrStillUsedViews();
    void replacingAndDroppingViews();
    void destroyingControllerOfViewInWindowIsSafe();
    void commitEditingOfUninstalledController();
    void controllerFollowsViewInResponderChain();
};

// The action is a word that the test turns into a call. "destroy" has no branch of its own there:
// it is the final else, so an action word without a branch would delete the view.
void tst_View::installAndUninstallOrder_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("expected");
    const QStringList uninstall { "view uninstall", "controller uninstall" };
    QTest::newRow("window hidden") << "hide" << uninstall;
    QTest::newRow("removed from window") << "unparent" << uninstall;
    // A view being destroyed is no longer its subclass: only the controller hears.
    QTest::newRow("view destroyed") << "destroy" << QStringList { "controller uninstall" };
    // Being installed depends on the window being shown, not on the view's own visibility, so
    // hiding just the view logs nothing.
    QTest::newRow("view hidden in shown window") << "hideView" << QStringList();
}

void tst_View::installAndUninstallOrder()
{
    QFETCH(QString, action);
    QFETCH(QStringList, expected);
    QStringList log;
    LoggingController controller(&log);
    QWidget window;
    PZView *view = controller.view();
    view->setParent(&window);
    // Having a window as parent is not enough: nothing is logged until that window is shown.
    QVERIFY(log.isEmpty());
    window.show();
    QCOMPARE(log, QStringList({ "view install", "controller install" }));
    QVERIFY(view->isInstalled());
    QVERIFY(controller.isViewInstalled());
    // Drops the two install lines, so that the expected lists hold only what the action causes.
    log.clear();
    if (action == u"hide")
        window.hide();
    else if (action == u"unparent")
        view->setParent(nullptr);
    else if (action == u"hideView")
        view->hide();
    else
        delete view;
    QCOMPARE(log, expected);
    // The controller is asked rather than the view, because after "destroy" the view pointer
    // dangles. Hiding the view is the one action that leaves it installed.
    QCOMPARE(controller.isViewInstalled(), action == u"hideView");
}

void tst_View::movingBetweenShownWindowsKeepsInstalled()
{
    QStringList log;
    QWidget first;
    QWidget second;
    auto *view = new LoggingView(&log);
    view->setParent(&first);
    first.show();
    second.show();
    // QWidget::setParent() hides the widget it moves, yet the view goes from one shown window
    // straight to another and neither callback runs. The detour through a null parent below does
    // cost an uninstall and a new install.
    view->setParent(&second);
    QCOMPARE(log, QStringList({ "view install" }));
    view->setParent(nullptr);
    view->setParent(&first);
    QCOMPARE(log, QStringList({ "view install", "view uninstall", "view install" }));
    delete view;
}

void tst_View::observationsLiveOnlyWhileInstalled()
{
    QStringList log;
    // Declared before the window, so the view, a child of the window, is destroyed while the model
    // still exists.
    Model model;
    QWidget window;
    auto *view = new LoggingView(&log, &model);
    view->setParent(&window);
    // Of the four changes, 1 comes before the install and 3 while the window is hidden, so neither
    // is logged; 2 and 4 are, which gives the two "count changed" entries.
    model.setCount(1);
    window.show();
    model.setCount(2);
    window.hide();
    model.setCount(3);
    window.show();
    model.setCount(4);
    QCOMPARE(log,
        QStringList({ "view install", "count changed", "view uninstall", "view install",
            "count changed" }));
}

void tst_View::controllerLoadsItsViewOnce()
{
    QStringList log;
    LoggingController controller(&log);
    QVERIFY(!controller.isViewLoaded());
    PZView *view = controller.view();
    QCOMPARE(controller.view(), view);
    QCOMPARE(controller.loads, 1);
    QCOMPARE(view->viewController(), &controller);
}

void tst_View::controllerRejectsForeignOrStillUsedViews()
{
    QStringList log;
    LoggingController controller(&log);
    QWidget plain;
    // A plain QWidget is refused by its class. assertionFailureOf() runs the lambda and returns
    // the text of the assertion it trips.
    QCOMPARE(testkit::assertionFailureOf([&] { controller.setView(&plain); }),
        QStringLiteral(
            "Invalid parameter not satisfying: !view || [view isKindOfClass:[PZView class]]"));
    QWidget window;
    PZView *view = controller.view();
    view->setParent(&window);
    // Even the controller's own current view is refused while it sits in a window. Only the end of
    // the message is compared, which leaves its beginning open.
    const QString failure = testkit::assertionFailureOf([&] { controller.setView(view); });
    QVERIFY2(failure.endsWith(
                 QStringLiteral("(LoggingController) will unload view but the view is still used")),
        qPrintable(failure));
}

void tst_View::replacingAndDroppingViews()
{
    QStringList log;
    LoggingController controller(&log);
    // With no view loaded there is nothing to unload, so the count stays 0. It does not block
    // later loading either: the next view() call still loads one.
    controller.setView(nullptr);
    QCOMPARE(controller.unloads, 0);
    QPointer<PZView> first = controller.view();
    auto *second = new PZView;
    // Replacing deletes the old view at once, as the cleared QPointer shows, but does not count as
    // an unload. Only dropping the view with a null pointer does.
    controller.setView(second);
    QVERIFY(controller.isViewLoaded());
    QCOMPARE(controller.unloads, 0);
    QVERIFY(!first);
    QCOMPARE(second->viewController(), &controller);
    controller.setView(nullptr);
    QVERIFY(!controller.isViewLoaded());
    QCOMPARE(controller.unloads, 1);
}

void tst_View::destroyingControllerOfViewInWindowIsSafe()
{
    QStringList log;
    QWidget window;
    QPointer<PZView> view;
    {
        // The inner scope ends the controller's life while its view is still in a shown window.
        LoggingController controller(&log);
        view = controller.view();
        view->setParent(&window);
        window.show();
    }
    // The window's child outlives the controller, and its link back is cleared. The hide below
    // then still logs, since the log belongs to the test and not to the controller.
    QVERIFY(view);
    QVERIFY(!view->viewController());
    window.hide();
    QCOMPARE(log.last(), QStringLiteral("view uninstall"));
}

void tst_View::commitEditingOfUninstalledController()
{
    class Refusing : public PZViewController
    {
    public:
        int asked = 0;

    protected:
        void loadView() override { setView(new PZView); }
        bool commitInstalledEditing() override
        {
            ++asked;
            return false;
        }
    } controller;
    // While the view is not installed, commitEditing() succeeds without asking the hook. Once it
    // is installed, the hook is asked once and its refusal is returned.
    QVERIFY(controller.commitEditing());
    QCOMPARE(controller.asked, 0);
    QWidget window;
    controller.view()->setParent(&window);
    window.show();
    QVERIFY(!controller.commitEditing());
    QCOMPARE(controller.asked, 1);
}

void tst_View::controllerFollowsViewInResponderChain()
{
    QStringList log;
    LoggingController controller(&log);
    QWidget window;
    PZView *view = controller.view();
    view->setParent(&window);
    // A plain widget, so it does not appear in the chain itself: the chain starts at the view
    // around it.
    auto *child = new QWidget(view);
    const QList<platform::Responder *> chain = platform::responderChain(child);
    QCOMPARE(chain.value(0), static_cast<platform::Responder *>(view));
    QCOMPARE(chain.value(1), static_cast<platform::Responder *>(&controller));
    // Taking the controller off removes just its link; the window and application responders then
    // follow the view directly.
    view->setViewController(nullptr);
    // The view, then what its window and the application bring.
    const QList<platform::Responder *> alone { view, platform::WindowResponder::forWindow(&window),
        platform::ApplicationResponder::instance() };
    QCOMPARE(platform::responderChain(child), alone);
}

} // namespace

// The tests show widgets, so they need the full application object. The moc output is included
// because the Q_OBJECT classes are defined in this source.
QTEST_MAIN(tst_View)
#include "tst_view.moc"
