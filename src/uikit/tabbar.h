#pragma once

#include "platform/entryconnections.h"
#include "uikit/bar.h"
#include "uikit/tabbardelegate.h"

#include <QList>
#include <QPointer>

class PZTabBarButton;
class StackLayout;
class PZTabBarItem;

// A bar of icon tabs: one 32-point button per item, the row centred by the kit's stack rules. While
// installed the bar makes a button for each item and keeps their on state in step with
// selectedItem; a press asks the delegate, tells it before and after, and selects the item. The
// bar's height is set by its user. Items and delegate are not owned: a destroyed item leaves
// the bar, a destroyed delegate is no longer asked.
class PZTabBar : public PZBar
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)

public:
    static constexpr int TabWidth = 32;

    explicit PZTabBar(QWidget *parent = nullptr);
    // Items may be the bar's own children: they are let go before they go with it.
    ~PZTabBar() override;

    QList<PZTabBarItem *> items() const;
    void setItems(const QList<PZTabBarItem *> &items);
    PZTabBarItem *selectedItem() const { return m_selectedItem; }
    void setSelectedItem(PZTabBarItem *item);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    PZTabBarDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(PZTabBarDelegate *delegate);
    // The buttons of the items, in item order; empty while not installed.
    QList<PZTabBarButton *> barButtons() const { return m_barButtons; }

    void viewDidInstall() override;
    void viewWillUninstall() override;

    // What pressing the button does.
    void selectBarButton(PZTabBarButton *button);

    QSize sizeHint() const override;

signals:
    void enabledChanged();
    void selectedItemChanged();

private:
    void itemDestroyed();
    void updateButtons();
    void updateButtonState();
    void removeButtons();
    int selectedIndex() const;

    QList<QPointer<PZTabBarItem>> m_items;
    QPointer<PZTabBarItem> m_selectedItem;
    bool m_enabled = true;
    PZWeakDelegate<PZTabBarDelegate> m_delegate;
    QList<PZTabBarButton *> m_barButtons;
    StackLayout *m_layout;
    // Items the bar's own destruction takes down go after these end: they must not call back
    // into a bar that is no longer one.
    platform::EntryConnections m_itemConnections;
};
