#pragma once

#include "observation/delayedinvocation.h"
#include "platform/entryconnections.h"
#include "uikit/actionbaritem.h"
#include "uikit/edgeinsets.h"
#include "uikit/stacklayout.h"
#include "uikit/view.h"

#include <QList>
#include <QPointer>

namespace platform {
class Responder;
}

// A thin strip of small borderless controls that its owner describes as a list of items. While
// installed the bar builds one view per item (a push button, checkbox, pull-down button or
// separator line, or the item's own view), binds each control to its item so that later
// changes show at once, and lays the views out left to right in a row of the kit's stack rules:
// each view centred on the bar within the bar's and its item's insets, its item's limits
// bounding its size, the room left at the right going to views that expand horizontally. After
// every major event of the application it asks the target of each auto-validating item's action
// whether the item is enabled, the way menu items are validated, once the window has been
// displayed. Unless transparent it paints its own light gradient. The bar owns the controls it
// builds, not the items.
class PZActionBar : public PZView
{
    Q_OBJECT
    Q_PROPERTY(QList<PZActionBarItem *> items READ items WRITE setItems NOTIFY itemsChanged)
    Q_PROPERTY(PZEdgeInsets edgeInsets READ edgeInsets WRITE setEdgeInsets NOTIFY edgeInsetsChanged)
    Q_PROPERTY(bool transparent READ isTransparent WRITE setTransparent NOTIFY transparentChanged)

public:
    struct Key
    {
        static constexpr QLatin1StringView items { "items" };
        static constexpr QLatin1StringView transparent { "transparent" };
    };

    // The order of the validation's run-loop perform: after the windows displayed.
    static constexpr quint64 ValidationPriority = 800000;

    explicit PZActionBar(QWidget *parent = nullptr);
    ~PZActionBar() override;

    // The items, left to right; destroyed items leave the list.
    QList<PZActionBarItem *> items() const;
    void setItems(const QList<PZActionBarItem *> &items);
    // Room between the bar's edges and its item views; takes effect at the next layout.
    PZEdgeInsets edgeInsets() const { return m_edgeInsets; }
    void setEdgeInsets(const PZEdgeInsets &insets);
    // YES: the bar paints no background.
    bool isTransparent() const { return m_transparent; }
    void setTransparent(bool transparent);

    // The views built for the items, index for index.
    QList<QWidget *> itemViews() const;
    // The view of one item, or null.
    QWidget *viewForItem(const PZActionBarItem *item) const;
    // The row that places the item views, with the rules the bar last gave it.
    StackLayout *stackLayout() const;
    const PZDelayedInvocationPtr &validateItemsInvocation() const
    {
        return m_validateItemsInvocation;
    }

    void viewDidInstall() override;
    void viewWillUninstall() override;
    void updateItemViews();
    // Sets enabled of every auto-validating item from the target of its action.
    void validateItems();
    void updateConstraints() override;

    // The responder that receives the item's action: its target when it has one (none when
    // that is no responder), else the first of the key window's chain, then the main window's,
    // that has the action.
    static platform::Responder *targetForItem(const PZActionBarItem *item);
    // The background gradient's stops, top to bottom.
    static QGradientStops backgroundStops();

    QSize sizeHint() const override;

signals:
    void itemsChanged();
    void edgeInsetsChanged();
    void transparentChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void itemDestroyed();
    QWidget *makeItemView(PZActionBarItem *item);
    QWidget *makePullDown(PZActionBarItem *item);
    QWidget *makeButton(PZActionBarItem *item);
    void sendAction(PZActionBarItem *item, QObject *sender);
    StackLayout::ItemRule ruleForItem(int index) const;

    QList<QPointer<PZActionBarItem>> m_items;
    PZEdgeInsets m_edgeInsets;
    bool m_transparent = false;
    QList<QPointer<QWidget>> m_itemViews;
    PZDelayedInvocationPtr m_validateItemsInvocation;
    // Items the bar's own destruction takes down go after these end: they must not call back
    // into a bar that is no longer one.
    platform::EntryConnections m_itemConnections;
};
