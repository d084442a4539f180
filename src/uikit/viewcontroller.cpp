#include "uikit/viewcontroller.h"

#include "platform/assertion.h"
#include "uikit/view.h"

PZViewController::PZViewController(QObject *parent)
    : QObject(parent)
{ }

PZViewController::~PZViewController()
{
    // A view still in a hierarchy belongs to its parent: it only loses its controller.
    if (!m_view)
        return;
    m_viewConnections.disconnect(m_view);
    if (m_view->viewController() == this)
        m_view->setViewController(nullptr);
    if (!m_view->parentWidget())
        delete m_view.data();
}

PZView *PZViewController::view()
{
    if (m_viewLoaded)
        return m_view;
    // A view destroyed by its parent (a container that went away) is no longer loaded: a new
    // one is made.
    viewWillLoad();
    loadView();
    PZAssert(m_view, QStringLiteral("Unable to load view"));
    viewDidLoad();
    return m_view;
}

void PZViewController::setView(QWidget *newView)
{
    auto *view = qobject_cast<PZView *>(newView);
    PZParameterAssertText(!newView || view, "!view || [view isKindOfClass:[PZView class]]");
    const bool wasLoaded = m_viewLoaded;
    PZView *previous = wasLoaded ? m_view.data() : nullptr;
    PZAssert(!previous || !previous->parentWidget(),
        QStringLiteral("View controller %1(%2) will unload view but the view is still used")
            .arg(QStringLiteral("0x%1").arg(quintptr(this), 0, 16),
                QString::fromLatin1(metaObject()->className())));
    if (wasLoaded && !view)
        viewWillUnload();
    if (previous && previous != view) {
        m_viewConnections.disconnect(previous);
        previous->setViewController(nullptr);
        delete previous;
    }
    m_view = view;
    if (m_viewLoaded != bool(view)) {
        m_viewLoaded = bool(view);
        emit viewLoadedChanged();
    }
    if (view) {
        view->setViewController(this);
        m_viewConnections.connectOnce(
            "PZViewController", view, &QObject::destroyed, this, &PZViewController::viewDestroyed);
    }
    if (wasLoaded && !view)
        viewDidUnload();
}

void PZViewController::viewDestroyed()
{
    // Only the loaded view is connected (a replaced one is disconnected), and it is asked
    // nothing here: while it is destroyed it is no longer a PZView.
    if (!m_viewLoaded)
        return;
    m_viewLoaded = false;
    m_viewInstalled = false;
    emit viewLoadedChanged();
}

void PZViewController::viewDidInstall()
{
    m_viewInstalled = true;
    emit viewInstalledChanged();
}

void PZViewController::viewWillUninstall()
{
    m_viewInstalled = false;
    emit viewInstalledChanged();
}

void PZViewController::updateConstraints() { }

void PZViewController::layoutSubviews() { }

bool PZViewController::commitEditing()
{
    return !m_viewInstalled || commitInstalledEditing();
}

void PZViewController::discardEditing()
{
    if (m_viewInstalled)
        discardInstalledEditing();
}

void PZViewController::loadView() { }

void PZViewController::viewWillLoad() { }

void PZViewController::viewDidLoad() { }

void PZViewController::viewWillUnload() { }

void PZViewController::viewDidUnload() { }

bool PZViewController::commitInstalledEditing()
{
    return true;
}

void PZViewController::discardInstalledEditing() { }
