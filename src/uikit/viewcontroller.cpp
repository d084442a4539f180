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
    if (m_view->viewController() == this)
        m_view->setViewController(nullptr);
    if (!m_view->parentWidget())
        delete m_view.data();
}

PZView *PZViewController::view()
{
    if (m_viewLoaded)
        return m_view;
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
        previous->setViewController(nullptr);
        delete previous;
    }
    m_view = view;
    if (m_viewLoaded != bool(view)) {
        m_viewLoaded = bool(view);
        emit viewLoadedChanged();
    }
    if (view)
        view->setViewController(this);
    if (wasLoaded && !view)
        viewDidUnload();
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
