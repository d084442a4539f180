/*
 * Tracks whether views are in a shown window and paints their background and border. An
 * application-wide event filter sees windows and views come and go and has the affected widget
 * tree compared with its window's visibility; each view that changed state runs its own hook, then
 * its controller's. Layout requests and resizes reach the controller through updateConstraints and
 * layoutSubviews. The setters act only on a real change, and decoding goes through them.
 */
#include "uikit/view.h"

#include "platform/guardedcall.h"
#include "platform/valuetypes.h"
#include "uikit/viewcontroller.h"

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

namespace {

// Watches the application's widgets for the events that move views in or out of a shown
// window: a window shown or hidden, a widget given a new parent, a kit view shown or hidden.
class InstallWatcher : public QObject
{
public:
    // The static pointer makes this a one-time step: the first view constructed installs the
    // filter, and later calls do nothing. The application object owns the watcher.
    static void ensure()
    {
        static InstallWatcher *watcher = nullptr;
        if (!watcher) {
            watcher = new InstallWatcher;
            watcher->setParent(qApp);
            qApp->installEventFilter(watcher);
        }
    }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // The filter sees the events of all the application's objects, so the cheap type test
        // comes first.
        if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::ParentChange)
            return false;
        // Spontaneous events come from the window system, for example when a window is minimised,
        // and leave the installed state as it is. The widget test is what makes the static_cast
        // below valid.
        if (!object->isWidgetType() || event->spontaneous())
            return false;
        auto *widget = static_cast<QWidget *>(object);
        // A new parent can move a whole subtree, so it counts for plain widgets too. Showing or
        // hiding a plain child does not change its window's visibility and is passed over.
        if (type == QEvent::ParentChange || widget->isWindow() || qobject_cast<PZView *>(widget))
            platform::isolatedCall(
                "PZView", [widget] { PZView::updateInstalledStateOfTree(widget); });
        // The event is only observed; returning false lets the widget receive it.
        return false;
    }
};

} // namespace

PZView::PZView(QWidget *parent)
    : QWidget(parent)
{
    InstallWatcher::ensure();
}

PZView::~PZView()
{
    // The subclass part is already destroyed here, so only the base hook can run for the view. The
    // controller is still told through its virtual method, after the view as usual.
    if (m_installed)
        platform::isolatedCall("PZView", [this] {
            PZView::viewWillUninstall();
            if (m_viewController)
                m_viewController->viewWillUninstall();
        });
}

void PZView::setBackgroundColor(const QColor &color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    update();
    emit backgroundColorChanged();
}

void PZView::setBorderColor(const QColor &color)
{
    if (color == m_borderColor)
        return;
    m_borderColor = color;
    update();
    emit borderColorChanged();
}

void PZView::setFlipped(bool flipped)
{
    if (flipped == m_flipped)
        return;
    m_flipped = flipped;
    emit flippedChanged();
}

void PZView::setOpaque(bool opaque)
{
    if (opaque == m_opaque)
        return;
    m_opaque = opaque;
    emit opaqueChanged();
}

namespace {

void encodeColor(QVariantMap *coder, const QString &key, const QColor &color)
{
    if (color.isValid())
        coder->insert(key, QVariant::fromValue(platform::Color::fromQColor(color)));
}

// An archived colour, or a QColor put into the dictionary directly; anything else is none.
QColor decodedColor(const QVariantMap &coder, const QString &key)
{
    const QVariant value = coder.value(key);
    if (value.metaType() == QMetaType::fromType<platform::Color>())
        return value.value<platform::Color>().toQColor();
    if (value.metaType() == QMetaType::fromType<QColor>())
        return value.value<QColor>();
    return QColor();
}

// Only booleans and integers count. A string such as "yes" gives false here, although toBool()
// alone would make it true.
bool decodedFlag(const QVariantMap &coder, const QString &key)
{
    const QVariant value = coder.value(key);
    const int type = value.metaType().id();
    return (type == QMetaType::Bool || type == QMetaType::Int || type == QMetaType::LongLong
               || type == QMetaType::UInt || type == QMetaType::ULongLong)
        && value.toBool();
}

} // namespace

void PZView::encodeWithCoder(QVariantMap *coder) const
{
    coder->insert(CoderKey::flipped, m_flipped);
    coder->insert(CoderKey::opaque, m_opaque);
    encodeColor(coder, CoderKey::backgroundColor, m_backgroundColor);
    encodeColor(coder, CoderKey::borderColor, m_borderColor);
}

void PZView::decodeWithCoder(const QVariantMap &coder)
{
    setFlipped(decodedFlag(coder, CoderKey::flipped));
    setOpaque(decodedFlag(coder, CoderKey::opaque));
    setBackgroundColor(decodedColor(coder, CoderKey::backgroundColor));
    setBorderColor(decodedColor(coder, CoderKey::borderColor));
}

PZViewController *PZView::viewController() const
{
    return m_viewController;
}

void PZView::setViewController(PZViewController *controller)
{
    // Sets the view's side of the link only. PZViewController::setView calls this for the view it
    // takes and clears it on the one it replaces.
    m_viewController = controller;
}

void PZView::viewDidInstall()
{
    // The flag is set before the signal, so a handler reading isInstalled() sees the new state.
    // updateInstalledState relies on it too: an override that skips the base would be run again at
    // the next check.
    m_installed = true;
    emit installedChanged();
}

void PZView::viewWillUninstall()
{
    m_installed = false;
    emit installedChanged();
}

void PZView::updateConstraints()
{
    if (m_viewController)
        m_viewController->updateConstraints();
}

void PZView::layoutSubviews()
{
    if (m_viewController)
        m_viewController->layoutSubviews();
}

platform::Responder *PZView::nextResponder() const
{
    // Null without a controller, which ends the chain at this view.
    return m_viewController.data();
}

void PZView::updateInstalledStateOfTree(QWidget *root)
{
    if (auto *view = qobject_cast<PZView *>(root))
        view->updateInstalledState();
    // Installing a view may rebuild its controller's views and destroy others of the list.
    const auto views = root->findChildren<PZView *>();
    // The list is a snapshot taken after the root's own hooks ran, so views those hooks created
    // inside the root are included.
    const QList<QPointer<PZView>> guarded(views.cbegin(), views.cend());
    for (const QPointer<PZView> &view : guarded) {
        if (view)
            view->updateInstalledState();
    }
}

// Acts only on a difference between the window and m_installed, so overlapping walks, such as one
// for a window and one for a view inside it, do not run the hooks twice.
void PZView::updateInstalledState()
{
    // This asks about the window, not the view: a hidden view inside a shown window still counts
    // as installed.
    const bool inShownWindow = window()->isVisible();
    if (inShownWindow && !m_installed) {
        viewDidInstall();
        // The controller is looked up after the view's hook, which may have replaced or destroyed
        // it.
        if (m_viewController)
            m_viewController->viewDidInstall();
    } else if (!inShownWindow && m_installed) {
        viewWillUninstall();
        if (m_viewController)
            m_viewController->viewWillUninstall();
    }
}

bool PZView::event(QEvent *event)
{
    // The constraints are updated before QWidget handles the same request.
    if (event->type() == QEvent::LayoutRequest)
        platform::isolatedCall("PZView", [this] { updateConstraints(); });
    return QWidget::event(event);
}

void PZView::paintEvent(QPaintEvent *event)
{
    if (!m_backgroundColor.isValid() && !m_borderColor.isValid())
        return;
    QPainter painter(this);
    // The fill covers just the area to be repainted, while the border below is laid out from the
    // full rectangle so its lines do not shift with partial repaints.
    if (m_backgroundColor.isValid())
        painter.fillRect(event->rect(), m_backgroundColor);
    if (m_borderColor.isValid()) {
        painter.setPen(m_borderColor);
        // The half-pixel inset centres the one-pixel pen on the outermost pixels: a 100 by 50 view
        // gets a 99 by 49 rectangle starting at 0.5, 0.5. Without it half the line would fall
        // outside the view.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void PZView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The widget already has its new size when this event arrives, so layoutSubviews can work from
    // the current geometry.
    platform::isolatedCall("PZView", [this] { layoutSubviews(); });
}
