/*
 * Finds an application's icon on first request and keeps it, falling back from its own to a
 * generic one.
 */
#include "attach/runningapplicationitem.h"

#include <QApplication>
#include <QStyle>

PZRunningApplicationItem::PZRunningApplicationItem(
    const PZRunningApplication &application, QObject *parent)
    : platform::Object(parent)
    , m_application(application)
{ }

QIcon PZRunningApplicationItem::icon() const
{
    if (!m_icon.isNull())
        return m_icon;
    m_icon = m_application.icon();
    if (m_icon.isNull())
        m_icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
    // Widget styles need a QApplication; under another application class the icon may stay null,
    // and the next call tries again.
    if (m_icon.isNull() && qobject_cast<QApplication *>(QCoreApplication::instance()))
        m_icon = QApplication::style()->standardIcon(QStyle::SP_DesktopIcon);
    return m_icon;
}
