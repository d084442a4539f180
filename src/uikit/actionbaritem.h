#pragma once

#include "objectmodel/responder.h"

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>

// One item of an action bar: a button that sends its action along the responder chain, a
// pull-down showing a copy of its menu, or a separator. Every value is observable; the bar
// shows a change at once.
class PZActionBarItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QIcon image READ image WRITE setImage NOTIFY changed)
    Q_PROPERTY(QString toolTip READ toolTip WRITE setToolTip NOTIFY changed)
    Q_PROPERTY(QString action READ action WRITE setAction NOTIFY changed)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY changed)

public:
    enum Kind { Button, PullDown, Separator };
    Q_ENUM(Kind)

    explicit PZActionBarItem(Kind kind = Button, QObject *parent = nullptr);

    Kind kind() const { return m_kind; }
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QIcon image() const { return m_image; }
    void setImage(const QIcon &image);
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString &toolTip);
    // Sent along the responder chain when the button is clicked; it also decides, through
    // the chain's validation, whether the button is enabled.
    QString action() const { return m_action; }
    void setAction(const QString &action);
    // A responder that receives the action and validates the button in place of the chain (an
    // editor whose bar must work wherever the focus is); null: the chain decides. Not owned.
    platform::Responder *target() const;
    void setTarget(QObject *target);
    // An item that is not enabled stays disabled whatever the chain says.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // A pull-down's menu; not owned.
    QMenu *menu() const { return m_menu; }
    void setMenu(QMenu *menu);

signals:
    void changed();

private:
    Kind m_kind;
    QString m_title;
    QIcon m_image;
    QString m_toolTip;
    QString m_action;
    QPointer<QObject> m_target;
    bool m_enabled = true;
    QPointer<QMenu> m_menu;
};
