/*
 * Turns a list of tab items into a row of buttons while the bar is installed, and turns presses
 * into a selection. Buttons and items are matched by position, so a change of the item list
 * rebuilds all the buttons. A press runs through selectBarButton, which consults the delegate, and
 * then setSelectedItem, which refreshes the on states and emits the change. Before installation
 * only items, selection and enabled state are stored.
 */
#include "uikit/tabbar.h"

#include "platform/connectentry.h"
#include "uikit/stacklayout.h"
#include "uikit/tabbarbutton.h"
#include "uikit/tabbaritem.h"

PZTabBar::PZTabBar(QWidget *parent)
    : PZBar(parent)
    , m_layout(new StackLayout(Qt::Horizontal, this))
{
    m_layout->setCentred(true);
}

PZTabBar::~PZTabBar() = default;

QList<PZTabBarItem *> PZTabBar::items() const
{
    QList<PZTabBarItem *> items;
    for (const auto &item : m_items) {
        if (item)
            items.append(item);
    }
    return items;
}

void PZTabBar::setItems(const QList<PZTabBarItem *> &items)
{
    if (items == this->items())
        return;
    // An item that leaves the bar must not call it back when destroyed later, possibly while
    // the bar itself is destroyed.
    for (const auto &item : std::as_const(m_items)) {
        if (item && !items.contains(item.data()))
            m_itemConnections.disconnect(item);
    }
    m_items.clear();
    for (PZTabBarItem *item : items) {
        m_items.append(item);
        m_itemConnections.connectOnce(
            "PZTabBar", item, &QObject::destroyed, this, &PZTabBar::itemDestroyed);
    }
    if (isInstalled())
        updateButtons();
}

void PZTabBar::setSelectedItem(PZTabBarItem *item)
{
    if (item == m_selectedItem)
        return;
    m_selectedItem = item;
    if (isInstalled())
        updateButtonState();
    emit selectedItemChanged();
}

void PZTabBar::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    for (PZTabBarButton *button : std::as_const(m_barButtons))
        button->setEnabled(enabled);
    emit enabledChanged();
}

void PZTabBar::setDelegate(PZTabBarDelegate *delegate)
{
    m_delegate = delegate;
}

void PZTabBar::itemDestroyed()
{
    // Qt clears QPointers before it emits destroyed, so the dying item is already a null entry
    // here.
    m_items.removeAll(nullptr);
    if (isInstalled())
        updateButtons();
}

void PZTabBar::viewDidInstall()
{
    PZBar::viewDidInstall();
    updateButtons();
    // updateButtons may select the first item after the buttons got their on state, so the state
    // is set once more.
    updateButtonState();
}

void PZTabBar::viewWillUninstall()
{
    PZBar::viewWillUninstall();
    removeButtons();
}

int PZTabBar::selectedIndex() const
{
    if (!m_selectedItem)
        return -1;
    // Also -1 when the selected item is not among the bar's items.
    return int(items().indexOf(m_selectedItem.data()));
}

void PZTabBar::removeButtons()
{
    for (PZTabBarButton *button : std::as_const(m_barButtons))
        delete button;
    m_barButtons.clear();
}

void PZTabBar::updateButtons()
{
    removeButtons();
    const QList<PZTabBarItem *> items = this->items();
    const int selected = selectedIndex();
    for (int i = 0; i < items.size(); ++i) {
        PZTabBarItem *item = items[i];
        auto *button = new PZTabBarButton(this);
        button->setOn(i == selected);
        // Used for the first fill and again after each change of the item, so both set the same
        // things.
        const auto bind = [button, item] {
            button->setIcon(item->image());
            button->setToolTip(item->toolTip());
            button->setShortcut(item->shortcut());
        };
        bind();
        for (const auto changed : { &PZTabBarItem::imageChanged, &PZTabBarItem::toolTipChanged,
                 &PZTabBarItem::keyEquivalentChanged })
            platform::connectEntry("PZTabBar::itemChanged", item, changed, button, bind);
        // Every tab is enabled exactly while the bar is, whatever the item says.
        button->setEnabled(m_enabled);
        // Listens to pressed because the button's mouse handler emits that and not clicked.
        platform::connectEntry("PZTabBar", button, &QAbstractButton::pressed, this,
            [this, button] { selectBarButton(button); });
        // A child made after its parent is shown stays hidden until shown itself.
        button->show();
        m_layout->addWidget(button);
        StackLayout::ItemRule rule;
        rule.length = TabWidth;
        m_layout->setRule(button, rule);
        m_barButtons.append(button);
    }
    m_layout->activate();
    // A missing, destroyed or foreign selection falls back to the first item; with no items
    // value(0) is null and the selection is cleared.
    if (selected < 0)
        setSelectedItem(items.value(0));
}

void PZTabBar::updateButtonState()
{
    const int selected = selectedIndex();
    for (int i = 0; i < m_barButtons.size(); ++i)
        m_barButtons[i]->setOn(i == selected);
}

void PZTabBar::selectBarButton(PZTabBarButton *button)
{
    // An unknown button gives index -1, for which value returns null. The button is not used after
    // this line, since a delegate that replaces the items gets it deleted.
    const int index = int(m_barButtons.indexOf(button));
    PZTabBarItem *item = items().value(index);
    if (!item)
        return;
    if (PZTabBarDelegate *delegate = m_delegate.get()) {
        const std::optional<bool> allowed = delegate->tabBarShouldSelectItem(this, item);
        if (allowed.has_value() && !*allowed)
            return;
        // Fetched again after each call, because the delegate may be destroyed while it answers.
        if ((delegate = m_delegate.get()))
            delegate->tabBarWillSelectItem(this, item);
    }
    // Pressing the selected tab still consults and informs the delegate, but emits no
    // selectedItemChanged.
    setSelectedItem(item);
    if (PZTabBarDelegate *delegate = m_delegate.get())
        delegate->tabBarDidSelectItem(this, item);
}

QSize PZTabBar::sizeHint() const
{
    // Three items ask for 96 by 22.
    return QSize(TabWidth * int(m_items.size()), 22);
}
