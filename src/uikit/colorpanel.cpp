/*
 * Wraps one non-modal QColorDialog and turns its signals into notifications and actions. A colour
 * change reaches report(), which posts the change, then calls the target, then offers changeColor,
 * unless the updatingColor guard is locked. Hiding the dialog passes through the event filter,
 * which posts the will-close notification. Both notifications carry the panel as sender, so
 * observers can filter on it.
 */
#include "uikit/colorpanel.h"

#include "objectmodel/responder.h"
#include "platform/connectentry.h"
#include "platform/guardedcall.h"
#include "platform/notificationcenter.h"

#include <QApplication>
#include <QColorDialog>
#include <QEvent>

PZColorPanel *PZColorPanel::sharedColorPanel()
{
    static PZColorPanel *panel = new PZColorPanel;
    return panel;
}

PZColorPanel::PZColorPanel()
    : QObject(qApp)
    , m_dialog(new QColorDialog)
{
    m_dialog->setWindowFlag(Qt::Tool);
    m_dialog->setWindowTitle(tr("Colors"));
    m_dialog->setOptions(QColorDialog::NoButtons | QColorDialog::ShowAlphaChannel);
    m_dialog->installEventFilter(this);
    // A person's choice enters from the event loop; a colour a button gives the panel as it
    // opens comes from within that button's own handler.
    platform::connectEntry(
        "PZColorPanel", m_dialog, &QColorDialog::currentColorChanged, this, &PZColorPanel::report);
    // The dialog has no parent to delete it, so its deletion is tied to the application's
    // quitting.
    connect(qApp, &QCoreApplication::aboutToQuit, m_dialog, &QObject::deleteLater);
}

QColor PZColorPanel::color() const
{
    return m_dialog->currentColor();
}

void PZColorPanel::setColor(const QColor &color)
{
    // The dialog signals a programmatic change too, so this reaches report() unless the caller
    // holds updatingColor.
    m_dialog->setCurrentColor(color);
}

void PZColorPanel::orderFront()
{
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

bool PZColorPanel::isVisible() const
{
    return m_dialog->isVisible();
}

void PZColorPanel::close()
{
    m_dialog->close();
}

void PZColorPanel::setTarget(QObject *target, const QString &action)
{
    m_target = target;
    m_action = action;
}

bool PZColorPanel::eventFilter(QObject *object, QEvent *event)
{
    // Spontaneous hides come from the window system and do not count as closing.
    if (object == m_dialog && event->type() == QEvent::Hide && !event->spontaneous())
        platform::isolatedCall("PZColorPanel", [this] {
            platform::NotificationCenter::defaultCenter()->post(
                PZColorPanelWillCloseNotification, this);
        });
    return false;
}

void PZColorPanel::report()
{
    if (m_updatingColor.isLocked())
        return;
    platform::NotificationCenter::defaultCenter()->post(
        PZColorPanelColorDidChangeNotification, this);
    // A destroyed target reads as null through the QPointer, and the cast turns it, like an object
    // that is no Responder, into a skipped action.
    if (auto *target = dynamic_cast<platform::Responder *>(m_target.data()))
        target->tryToPerformAction(m_action, this);
    if (!m_avoidsChangingFirstResponder)
        platform::sendAction(QStringLiteral("changeColor"), this);
}
