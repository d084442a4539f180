/*
 * Turns a list of items into a row of child views and keeps the two in step. Installing the bar
 * starts its observations; from then on a change of the list, or of what decides an item's kind of
 * view, runs updateItemViews, which rebuilds the views, hands them to the stack layout through
 * updateConstraints and schedules a validation. m_items and m_itemViews are parallel lists matched
 * by index, and agree only once a rebuild has run. Clicks and validation both look up their
 * receiver through targetForItem at the moment they need it, so a move of the focus counts at
 * once.
 */
#include "uikit/actionbar.h"

#include "objectmodel/binding.h"
#include "objectmodel/responder.h"
#include "objectmodel/windowtracker.h"
#include "observation/observations.h"
#include "platform/connectentry.h"
#include "uikit/actionbarbutton.h"
#include "uikit/actionbarcheckboxbutton.h"
#include "uikit/actionbaritem.h"
#include "uikit/actionbarpopupbutton.h"
#include "uikit/actionbarseparator.h"
#include "uikit/majoreventobservation.h"

#include <QMenu>
#include <QPainter>

#include <algorithm>

namespace {

// What lives while the bar is installed, and what is rebuilt with the item views.
const char barContext = 0;
// Only the addresses of these two constants matter: they tag observations and bindings, so that a
// rebuild can drop those of the items and leave those of the bar.
const char itemContext = 0;

// The keys whose change rebuilds every item view: they decide the kind of view and what it
// sends. A changed view or menu shows at the next rebuild, which one of these or the items
// cause, as a pull-down's menu copy does.
QStringList rebuildingKeys()
{
    return { QStringLiteral("type"), QStringLiteral("target"), QStringLiteral("action") };
}

// A change of these keeps the existing views and only recomputes their layout rules, which spares
// the controls a rebuild.
QStringList constraintKeys()
{
    return { QStringLiteral("minSize"), QStringLiteral("maxSize"), QStringLiteral("edgeInsets") };
}

platform::Responder *chainTarget(const QString &action, QWidget *window)
{
    // Returning here keeps a missing key window from reaching targetForAction as null, which
    // targetForItem reserves for its last step, after the main window has been tried.
    if (!window)
        return nullptr;
    // The search starts at the focused widget, so that it gets the action before the widgets
    // around it; a window without focus starts at itself.
    return platform::targetForAction(
        action, window->focusWidget() ? window->focusWidget() : window);
}

// The bar's own controls, as opposed to the views of its owners.
bool isOwnControl(const QWidget *view)
{
    return qobject_cast<const PZActionBarControl *>(view)
        || qobject_cast<const PZActionBarSeparator *>(view);
}

} // namespace

// The layout made here is the one stackLayout() casts to without a check, so the bar must not be
// given a layout of another class.
PZActionBar::PZActionBar(QWidget *parent)
    : PZView(parent)
{
    auto *layout = new StackLayout(Qt::Horizontal, this);
    // A hidden item view keeps the gaps of its item's insets: the bar's rules know no collapse.
    layout->setCollapsePriorities(0, 0);
    // The invocation is shared and can outlive the bar, hence the guarded pointer in its block.
    m_validateItemsInvocation
        = PZDelayedInvocation::delayedInvocationWithBlock([self = QPointer(this)] {
              if (self)
                  self->validateItems();
          });
    m_validateItemsInvocation->setPriority(ValidationPriority);
}

// Repeats the clean-up of viewWillUninstall for a bar that is destroyed while still installed.
PZActionBar::~PZActionBar()
{
    removeAllObservationsForContext(this, &barContext);
    removeAllObservationsForContext(this, &itemContext);
    m_validateItemsInvocation->cancel();
}

// Skips entries whose item has been destroyed, so the result can be shorter than m_items and its
// indexes need not match m_itemViews until the next rebuild.
QList<PZActionBarItem *> PZActionBar::items() const
{
    QList<PZActionBarItem *> items;
    for (const auto &item : m_items) {
        if (item)
            items.append(item);
    }
    return items;
}

void PZActionBar::setItems(const QList<PZActionBarItem *> &items)
{
    // The comparison is with the surviving items: if B of A, B, C was destroyed, setting A, C
    // changes nothing and emits nothing.
    if (items == this->items())
        return;
    m_items.clear();
    for (PZActionBarItem *item : items) {
        m_items.append(item);
        // A destroyed item leaves the bar with its view.
        m_itemConnections.connectOnce(
            "PZActionBar", item, &QObject::destroyed, this, &PZActionBar::itemDestroyed);
    }
    // While the bar is installed, the observation set up in viewDidInstall answers this with
    // updateItemViews; otherwise the views wait for the next installation.
    emit itemsChanged();
}

// By the time destroyed is emitted the guarded pointers to the item are already null, so the
// rebuild no longer sees it. A bar that is not installed can wait, as viewDidInstall rebuilds
// anyway.
void PZActionBar::itemDestroyed()
{
    if (isInstalled())
        updateItemViews();
}

void PZActionBar::setEdgeInsets(const PZEdgeInsets &insets)
{
    if (insets == m_edgeInsets)
        return;
    m_edgeInsets = insets;
    emit edgeInsetsChanged();
    // Called directly because, unlike items and transparent, this property has no observation in
    // viewDidInstall that would react to the signal.
    updateConstraints();
}

void PZActionBar::setTransparent(bool transparent)
{
    if (transparent == m_transparent)
        return;
    m_transparent = transparent;
    emit transparentChanged();
}

// A view that was destroyed elsewhere stays in the result as null, which keeps the indexes of the
// others.
QList<QWidget *> PZActionBar::itemViews() const
{
    QList<QWidget *> views;
    for (const auto &view : m_itemViews)
        views.append(view);
    return views;
}

QWidget *PZActionBar::viewForItem(const PZActionBarItem *item) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        // value() gives null instead of failing when fewer views than items exist, as before the
        // first rebuild.
        if (m_items[i] == item)
            return m_itemViews.value(i);
    }
    return nullptr;
}

StackLayout *PZActionBar::stackLayout() const
{
    return static_cast<StackLayout *>(layout());
}

// Sets up what lasts as long as the installation, then builds the item views once, since the
// observations report only later changes.
void PZActionBar::viewDidInstall()
{
    PZView::viewDidInstall();
    const QPointer<PZActionBar> self(this);
    addObservationWithObject(
        this, this, Key::items, PZChangedObservingOption,
        [self](PZBlockObservation *, const QVariantMap &) {
            if (self)
                self->updateItemViews();
        },
        &barContext);
    addObservationWithObject(
        this, this, Key::transparent, PZChangedObservingOption,
        [self](PZBlockObservation *, const QVariantMap &) {
            if (self)
                self->update();
        },
        &barContext);
    // The block holds the invocation weakly, so the observation does not keep it alive. A burst of
    // events leads to one validation, because nothing is scheduled while one is pending.
    addObservation(this,
        PZMajorEventObservation::observationWithBlock(
            [invocation = std::weak_ptr(m_validateItemsInvocation)](
                PZMajorEventObservation *, QEvent *) {
                const auto validation = invocation.lock();
                if (validation && !validation->isPending())
                    validation->schedule();
            }),
        &barContext);
    updateItemViews();
}

// Ends observation and validation but leaves the item views in place as children; the next
// installation rebuilds them.
void PZActionBar::viewWillUninstall()
{
    PZView::viewWillUninstall();
    removeAllObservationsForContext(this, &barContext);
    removeAllObservationsForContext(this, &itemContext);
    m_validateItemsInvocation->cancel();
}

void PZActionBar::updateItemViews()
{
    // Must come first: the loop below registers every item again under the same context, and
    // leftovers would make one change run the callbacks several times.
    removeAllObservationsForContext(this, &itemContext);
    const QPointer<PZActionBar> self(this);
    const auto rebuild = [self](PZBlockObservation *, const QVariantMap &) {
        if (self)
            self->updateItemViews();
    };
    const auto relayout = [self](PZBlockObservation *, const QVariantMap &) {
        if (self)
            self->updateConstraints();
    };
    QList<QPointer<QWidget>> views;
    const QList<PZActionBarItem *> items = this->items();
    // Refilled from the surviving items only, so that entry i of this list and of the new views
    // belong together again.
    m_items.clear();
    for (PZActionBarItem *item : items) {
        m_items.append(item);
        addObservationWithObject(
            this, item, rebuildingKeys(), PZChangedObservingOption, rebuild, &itemContext);
        addObservationWithObject(
            this, item, constraintKeys(), PZChangedObservingOption, relayout, &itemContext);
        QWidget *view = makeItemView(item);
        views.append(view);
    }
    // Views of the previous build that are not in the new list leave the bar: the bar's own
    // controls are deleted, the owners' views handed back.
    for (const QPointer<QWidget> &old : std::as_const(m_itemViews)) {
        // Controls the bar makes are new in each build, so only an owner's view can be found in
        // both lists; it stays in the bar.
        if (!old || views.contains(old))
            continue;
        if (isOwnControl(old)) {
            delete old.data();
        } else {
            // A widget without a parent is a window of its own, so it is hidden before it is
            // released. From then on the bar's destruction no longer deletes it.
            old->hide();
            old->setParent(nullptr);
        }
    }
    m_itemViews = views;
    for (const QPointer<QWidget> &view : std::as_const(m_itemViews)) {
        // Setting a parent hides a widget, so show() has to follow.
        view->setParent(this);
        view->show();
    }
    updateConstraints();
    // New controls get their enabled state without waiting for the next major event.
    m_validateItemsInvocation->schedule();
}

// The order of the tests is the precedence: a separator ignores its view and menu, an own view
// wins over a menu, and a checkbox item that has a menu becomes a pull-down.
QWidget *PZActionBar::makeItemView(PZActionBarItem *item)
{
    QWidget *view = nullptr;
    if (item->type() == PZActionBarItem::Separator)
        view = new PZActionBarSeparator;
    else if (item->view())
        return item->view();
    else if (item->menu())
        view = makePullDown(item);
    else
        view = makeButton(item);
    return view;
}

QWidget *PZActionBar::makePullDown(PZActionBarItem *item)
{
    auto *button = new PZActionBarPopupButton;
    // A copy of the menu whose entries keep their own actions.
    auto *menu = new QMenu(button);
    // The actions are shared with the item's menu while the list of them is fixed here: a renamed
    // entry shows, an added one does not until a rebuild.
    menu->addActions(item->menu()->actions());
    button->setMenu(menu);
    const QPointer<PZActionBarItem> source(item);
    // Choosing an entry triggers that entry's own action and, in addition, sends the item's action
    // with the button as sender.
    platform::connectEntry(
        "PZActionBar pull-down", menu, &QMenu::triggered, button, [this, source, button] {
            if (source)
                sendAction(source, button);
        });
    const QVariantMap emptyTitle { { platform::NullPlaceholderBindingOption, QStringLiteral("") } };
    addBindingWithObject(
        this, button, QStringLiteral("image"), item, QStringLiteral("image"), {}, &itemContext);
    addBindingWithObject(this, button, QStringLiteral("title"), item, QStringLiteral("label"),
        emptyTitle, &itemContext);
    for (const QString &key :
        { QStringLiteral("enabled"), QStringLiteral("tag"), QStringLiteral("toolTip"),
            QStringLiteral("keyEquivalent"), QStringLiteral("keyEquivalentModifierMask") })
        addBindingWithObject(this, button, key, item, key, {}, &itemContext);
    return button;
}

QWidget *PZActionBar::makeButton(PZActionBarItem *item)
{
    PZActionBarControl *button = nullptr;
    if (item->type() == PZActionBarItem::Checkbox)
        button = new PZActionBarCheckboxButton;
    else
        button = new PZActionBarButton;
    // Guarded because the item belongs to the bar's owner and may be gone when the click arrives;
    // the click then does nothing.
    const QPointer<PZActionBarItem> source(item);
    platform::connectEntry(
        "PZActionBar button", button, &QAbstractButton::clicked, this, [this, source, button] {
            if (source)
                sendAction(source, button);
        });
    for (const QString &key :
        { QStringLiteral("image"), QStringLiteral("alternateImage"), QStringLiteral("state"),
            QStringLiteral("enabled"), QStringLiteral("tag"), QStringLiteral("toolTip"),
            QStringLiteral("keyEquivalent"), QStringLiteral("keyEquivalentModifierMask") })
        addBindingWithObject(this, button, key, item, key, {}, &itemContext);
    addBindingWithObject(this, button, QStringLiteral("title"), item, QStringLiteral("label"),
        { { platform::NullPlaceholderBindingOption, QStringLiteral("") } }, &itemContext);
    return button;
}

// Used by both sendAction and validateItems, so that an item is enabled on the word of the same
// responder that would receive its action.
platform::Responder *PZActionBar::targetForItem(const PZActionBarItem *item)
{
    if (item->target())
        return dynamic_cast<platform::Responder *>(item->target());
    auto *tracker = platform::WindowTracker::instance();
    QWidget *key = tracker->keyWindow();
    if (platform::Responder *found = chainTarget(item->action(), key))
        return found;
    QWidget *main = tracker->mainWindow();
    // When one window is both key and main, its chain has already been searched.
    if (main && main != key) {
        if (platform::Responder *found = chainTarget(item->action(), main))
            return found;
    }
    // No window: what the application delegate offers.
    return platform::targetForAction(item->action(), nullptr);
}

void PZActionBar::sendAction(PZActionBarItem *item, QObject *sender)
{
    if (item->action().isEmpty())
        return;
    if (platform::Responder *target = targetForItem(item))
        target->tryToPerformAction(item->action(), sender);
}

void PZActionBar::validateItems()
{
    for (PZActionBarItem *item : items()) {
        if (!item->autovalidates())
            continue;
        // With no action there is no one to ask, so such an item, for example a pull-down whose
        // entries do the work, is enabled.
        if (item->action().isEmpty()) {
            item->setEnabled(true);
            continue;
        }
        const platform::Responder *target = targetForItem(item);
        // An item's explicit target is returned without a look at whether it has the action, hence
        // the respondsToAction test; no target at all disables the item.
        item->setEnabled(target && target->respondsToAction(item->action())
            && target->validateAction(item->action(), item));
    }
}

// The rules of one item's view: its item's limits bound its size; its item's left and right
// insets widen the gaps around it; centred on the bar, it keeps inside the bar's and its item's
// top and bottom insets (both apply on either side, so that the view stays centred); it takes
// room left at the right when its size policy expands horizontally.
StackLayout::ItemRule PZActionBar::ruleForItem(int index) const
{
    // The item and its view must both exist at this index; updateConstraints checks that before it
    // calls.
    const PZActionBarItem *item = m_items[index];
    // A limit of 0 or less is passed on as -1 and not as a length, so an unset size does not
    // squeeze the view to nothing.
    const auto limit = [](qreal length) { return length > 0 ? length : -1; };
    StackLayout::ItemRule rule;
    rule.minimumLength = limit(item->minSize().width());
    rule.maximumLength = limit(item->maxSize().width());
    rule.crossMinimumLength = limit(item->minSize().height());
    rule.crossMaximumLength = limit(item->maxSize().height());
    rule.crossCentred = true;
    const PZEdgeInsets insets = item->edgeInsets();
    // The larger sum serves both sides. With bar insets of 2 above and 4 below and item insets of
    // 3 and 0, the margin is max(5, 4) = 5; the layout's margins already hold the bar's 2 and 4,
    // so the rule adds 3 and 1.
    const qreal margin
        = std::max(m_edgeInsets.top + insets.top, m_edgeInsets.bottom + insets.bottom);
    rule.crossStart = margin - m_edgeInsets.top;
    rule.crossEnd = margin - m_edgeInsets.bottom;
    const PZActionBarItem *next = m_items.value(index + 1);
    // Insets that meet are added: 4 at the right of this item and 6 at the left of the next make a
    // gap of 10.
    rule.spacingAfter = insets.right + (next ? next->edgeInsets().left : 0);
    // One step below the trailing edge's priority, so that reaching the edge outweighs the view's
    // wish to stay narrow.
    if (m_itemViews[index]->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag)
        rule.huggingPriority = StackLayout::TrailingEdgePriority - 1;
    return rule;
}

void PZActionBar::updateConstraints()
{
    PZView::updateConstraints();
    // The lists differ in length between setItems and the rebuild; the rebuild calls this method
    // again.
    if (m_items.size() != m_itemViews.size())
        return;
    QList<QWidget *> views;
    for (int i = 0; i < m_items.size(); ++i) {
        if (!m_items[i] || !m_itemViews[i])
            return;
        views.append(m_itemViews[i]);
    }
    StackLayout *layout = stackLayout();
    QList<QWidget *> current;
    for (int i = 0; i < layout->count(); ++i)
        current.append(layout->itemAt(i)->widget());
    if (current != views) {
        // takeAt passes ownership of the layout item to the caller; deleting it leaves the widget
        // alive.
        while (QLayoutItem *old = layout->takeAt(0))
            delete old;
        for (QWidget *view : std::as_const(views))
            layout->addWidget(view);
    }
    // The rules change only when they differ: a new rule lays the bar out again, which asks for
    // this update once more.
    for (int i = 0; i < views.size(); ++i) {
        const StackLayout::ItemRule rule = ruleForItem(i);
        if (!(layout->rule(views[i]) == rule))
            layout->setRule(views[i], rule);
    }
    // The outer insets of the first and last items have no neighbour to share a gap with, so they
    // widen the margins: 8 for the bar and 2 for the item give 10.
    const qreal left
        = m_edgeInsets.left + (views.isEmpty() ? 0 : m_items.first()->edgeInsets().left);
    const qreal right
        = m_edgeInsets.right + (views.isEmpty() ? 0 : m_items.last()->edgeInsets().right);
    const QMarginsF insets(left, m_edgeInsets.top, right, m_edgeInsets.bottom);
    if (layout->margins() != insets) {
        layout->setMargins(insets);
        layout->invalidate();
    }
}

// The stops at 0.49 and 0.5 almost coincide, which makes a visible edge at mid-height: the upper
// half fades from 0.996 to 0.945, then the level drops to 0.882 and stays there.
QGradientStops PZActionBar::backgroundStops()
{
    const auto white = [](float level) { return QColor::fromRgbF(level, level, level); };
    return { { 0, white(0.996f) }, { 0.49, white(0.945f) }, { 0.5, white(0.882f) },
        { 1, white(0.882f) } };
}

QSize PZActionBar::sizeHint() const
{
    return stackLayout()->sizeHint();
}

void PZActionBar::paintEvent(QPaintEvent *)
{
    if (m_transparent)
        return;
    // Made once for every bar; stretched over the bar's height, lightest at the top.
    static const QLinearGradient gradient = [] {
        QLinearGradient made(0, 0, 0, 1);
        // In this mode 0 to 1 are fractions of the filled shape, so one gradient fits bars of
        // different heights.
        made.setCoordinateMode(QGradient::ObjectMode);
        made.setStops(backgroundStops());
        return made;
    }();
    QPainter painter(this);
    painter.fillRect(rect(), gradient);
}
