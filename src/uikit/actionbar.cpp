#include "uikit/actionbar.h"

#include "objectmodel/responder.h"
#include "platform/dispatch.h"
#include "platform/guardedcall.h"
#include "uikit/actionbaritem.h"
#include "uikit/separator.h"
#include "uikit/stacklayout.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QToolButton>

namespace {

// The one application-wide watcher of major events: it schedules a validation of every live
// bar after the event has been handled, at most one per turn of the event loop, and lets the
// event through.
class MajorEventFilter : public QObject
{
public:
    static MajorEventFilter &shared()
    {
        static auto *filter = [] {
            auto *made = new MajorEventFilter;
            qApp->installEventFilter(made);
            return made;
        }();
        return *filter;
    }

    void addBar(PZActionBar *bar) { m_bars.append(bar); }
    void removeBar(PZActionBar *bar) { m_bars.removeAll(bar); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (!isMajor(event->type()) || m_scheduled || m_bars.isEmpty())
            return false;
        m_scheduled = true;
        platform::dispatchToMain(this, [this] {
            m_scheduled = false;
            const auto bars = m_bars;
            for (const QPointer<PZActionBar> &bar : bars) {
                if (bar)
                    bar->validateItems();
            }
        });
        return false;
    }

private:
    static bool isMajor(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::Show:
            return true;
        default:
            return false;
        }
    }

    QList<QPointer<PZActionBar>> m_bars;
    bool m_scheduled = false;
};

constexpr qreal buttonSize = 20;
constexpr qreal separatorLength = 14;

} // namespace

PZActionBar::PZActionBar(QWidget *parent)
    : PZBar(parent)
{
    auto *layout = new StackLayout(Qt::Horizontal, this);
    layout->setEdgeInsets(QMarginsF(4, 1, 4, 2));
    layout->setStackSpacing(2);
    MajorEventFilter::shared().addBar(this);
}

PZActionBar::~PZActionBar()
{
    MajorEventFilter::shared().removeBar(this);
}

QList<PZActionBarItem *> PZActionBar::items() const
{
    QList<PZActionBarItem *> items;
    for (const auto &item : m_items)
        items.append(item);
    return items;
}

void PZActionBar::setItems(const QList<PZActionBarItem *> &items)
{
    for (const auto &item : m_items) {
        if (item)
            item->disconnect(this);
    }
    m_items.clear();
    for (PZActionBarItem *item : items)
        m_items.append(item);
    rebuild();
}

QWidget *PZActionBar::controlForItem(const PZActionBarItem *item) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i] == item)
            return m_controls.value(i);
    }
    return nullptr;
}

void PZActionBar::rebuild()
{
    for (const auto &control : m_controls)
        delete control.data();
    m_controls.clear();
    auto *layout = static_cast<StackLayout *>(this->layout());
    for (int i = 0; i < m_items.size(); ++i) {
        PZActionBarItem *item = m_items[i];
        QWidget *control = nullptr;
        StackLayout::ItemRule rule;
        if (item->kind() == PZActionBarItem::Separator) {
            control = new PZSeparator(this, Qt::Vertical);
            rule.crossLength = separatorLength;
        } else {
            auto *button = new QToolButton(this);
            button->setAutoRaise(true);
            button->setFocusPolicy(Qt::NoFocus);
            button->setIconSize(QSize(16, 16));
            if (item->kind() == PZActionBarItem::PullDown) {
                button->setPopupMode(QToolButton::InstantPopup);
                button->setMenu(new QMenu(button));
                QMenu *copy = button->menu();
                connect(copy, &QMenu::aboutToShow, this, [this, copy, i] {
                    platform::guardedCall("PZActionBar pull-down", [this, copy, i] {
                        copy->clear();
                        if (QMenu *source = m_items.value(i) ? m_items[i]->menu() : nullptr)
                            copy->addActions(source->actions());
                    });
                });
            } else {
                connect(button, &QToolButton::clicked, this, [this, i] {
                    platform::guardedCall("PZActionBar button", [this, i] { itemClicked(i); });
                });
            }
            rule.crossLength = buttonSize;
            control = button;
        }
        m_controls.append(control);
        layout->addWidget(control);
        layout->setRule(control, rule);
        connect(item, &PZActionBarItem::changed, this, [this, i] {
            platform::guardedCall("PZActionBar item", [this, i] {
                updateControl(i);
                validateItems();
            });
        });
        updateControl(i);
        control->show();
    }
    validateItems();
}

void PZActionBar::updateControl(int index)
{
    PZActionBarItem *item = m_items.value(index);
    auto *button = qobject_cast<QToolButton *>(m_controls.value(index).data());
    if (!item || !button)
        return;
    button->setIcon(item->image());
    button->setText(item->title());
    button->setToolTip(item->toolTip());
    button->setToolButtonStyle(
        item->image().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    StackLayout::ItemRule rule;
    rule.crossLength = buttonSize;
    if (!item->image().isNull() && item->kind() == PZActionBarItem::Button)
        rule.length = buttonSize + 4;
    static_cast<StackLayout *>(layout())->setRule(button, rule);
}

void PZActionBar::validateItems()
{
    QWidget *start = window()->focusWidget() ? window()->focusWidget() : window();
    for (int i = 0; i < m_items.size(); ++i) {
        PZActionBarItem *item = m_items[i];
        QWidget *control = m_controls.value(i);
        if (!item || !control || item->kind() == PZActionBarItem::Separator)
            continue;
        bool enabled = item->isEnabled();
        if (enabled && item->kind() == PZActionBarItem::Button) {
            platform::Responder *target = item->target();
            enabled = !item->action().isEmpty()
                && (target ? target->respondsToAction(item->action())
                            && target->validateAction(item->action(), item)
                           : platform::validateAction(item->action(), item, start));
        }
        control->setEnabled(enabled);
    }
}

void PZActionBar::itemClicked(int index)
{
    PZActionBarItem *item = m_items.value(index);
    if (!item || item->action().isEmpty())
        return;
    if (platform::Responder *target = item->target()) {
        target->tryToPerformAction(item->action(), item);
        return;
    }
    QWidget *start = window()->focusWidget() ? window()->focusWidget() : window();
    platform::sendAction(item->action(), item, start);
}
