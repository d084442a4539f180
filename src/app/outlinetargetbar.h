#pragma once

#include "uikit/actionbar.h"

#include <QComboBox>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QToolButton>

class PZActionBarItem;
class PZInterfaceServer;
class QWidget;

// The bar at the top of the outline column: the listener's toggle, the list of targets and an
// accessory at its right end (the main window's pin). It shows the targets and the state the
// outline controller, its owner, hands it, and reports the user's choices as signals.
class PZOutlineTargetBar : public QObject
{
    Q_OBJECT

public:
    explicit PZOutlineTargetBar(QObject *parent = nullptr);
    ~PZOutlineTargetBar() override;

    // Makes the bar's views: a grey bar holding the action bar.
    QWidget *createView();

    // A control placed at the right end of the bar, after a separator.
    void setAccessory(QWidget *accessory);
    // Lists the targets, each titled after its server's name and process id as they change;
    // the list is enabled while it has any.
    void setTargets(const QList<PZInterfaceServer *> &targets);
    // Shows the target as the chosen one; none when it is not listed.
    void showTarget(PZInterfaceServer *target);
    // The items' texts no longer follow their servers, until the targets are listed again.
    void stopFollowingTitles();
    void showListenerRunning(bool running);

    PZActionBar *actionBar() const { return m_actionBar; }
    QComboBox *popUpButton() const { return m_popUpButton; }
    QToolButton *connectedButton() const { return m_connectedButton; }

signals:
    // The user chose a target of the list.
    void targetChosen(PZInterfaceServer *target);
    // The user turned the listener's toggle on or off.
    void listenerToggled(bool on);

private:
    void updateItems();
    void observeTitles();
    void updateTitles();
    QList<PZInterfaceServer *> targets() const;

    QList<QPointer<PZInterfaceServer>> m_targets;
    QPointer<PZActionBar> m_actionBar;
    QPointer<QComboBox> m_popUpButton;
    QPointer<QToolButton> m_connectedButton;
    QList<PZActionBarItem *> m_items;
    QPointer<QWidget> m_accessory;
    QPointer<PZActionBarItem> m_accessoryItem;
    QPointer<PZActionBarItem> m_accessorySeparatorItem;
};
