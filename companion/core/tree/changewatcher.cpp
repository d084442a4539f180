/*
 * Tells a tree reader which components may have changed, in two ways. An event filter on the
 * application stamps the objects touched by selected events with a rising counter; hasChanged()
 * compares a stamp with a point taken from now(), and forget() drops those a read has covered.
 * glance() needs no events: it samples a text and a number from the live object, to be compared
 * with an earlier sample. The stamps and the list of new windows are both bounded and give up
 * detail on overflow, never a change.
 */
#include "companion/core/tree/changewatcher.h"

#include "companion/core/mapping/popuprows.h"
#include "platform/guardedcall.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QActionEvent>
#include <QChildEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTextEdit>

namespace companion {

namespace {

// None of the classes tested derives from another, so the order of the tests is free; a widget
// that matches none takes the last return.
Glance widgetGlance(QWidget *widget)
{
    // The seed is fixed at 0 so that two samples of the same state give the same number.
    // isHidden() tells of the widget's own hiding only, not of a hidden ancestor.
    const size_t common = qHashMulti(0, widget->objectName(), widget->isHidden(),
        widget->isEnabled(), widget->x(), widget->y(), widget->width(), widget->height());
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return { button->text(), qHashMulti(common, button->isChecked(), button->isDown()) };
    // A buddy and the text format change how the text is drawn, and announce nothing while
    // the label is hidden.
    if (auto *label = qobject_cast<QLabel *>(widget))
        return { label->text(), qHashMulti(common, label->buddy(), int(label->textFormat())) };
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return { edit->text(),
            qHashMulti(
                common, int(edit->echoMode()), edit->placeholderText(), edit->isReadOnly()) };
    // In an editable combo box currentText() is the typed text, so typing alters the glance even
    // while the index stays the same.
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return { combo->currentText(),
            qHashMulti(common, combo->currentIndex(), combo->count(), combo->isEditable()) };
    if (auto *box = qobject_cast<QGroupBox *>(widget))
        return { box->title(), qHashMulti(common, box->isCheckable(), box->isChecked()) };
    if (auto *slider = qobject_cast<QAbstractSlider *>(widget))
        return { {}, qHashMulti(common, slider->value(), slider->minimum(), slider->maximum()) };
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget))
        return { spin->text(), common };
    if (auto *bar = qobject_cast<QProgressBar *>(widget))
        return { {}, qHashMulti(common, bar->value(), bar->minimum(), bar->maximum()) };
    if (auto *tabs = qobject_cast<QTabWidget *>(widget))
        return { {}, qHashMulti(common, tabs->count(), tabs->currentIndex()) };
    if (auto *edit = qobject_cast<QTextEdit *>(widget))
        return { {}, qHashMulti(common, edit->document()->revision(), edit->isReadOnly()) };
    if (auto *edit = qobject_cast<QPlainTextEdit *>(widget))
        return { {}, qHashMulti(common, edit->document()->revision(), edit->isReadOnly()) };
    if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
        QAbstractItemModel *model = view->model();
        return { {}, qHashMulti(common, model, model ? model->columnCount(view->rootIndex()) : 0) };
    }
    if (auto *menu = qobject_cast<QMenu *>(widget))
        return { menu->title(), common };
    return { widget->isWindow() ? widget->windowTitle() : QString(), common };
}

} // namespace

// One object can stand for many components, so the role decides what is sampled and ref.part picks
// the tab, column or item. A null object gives the empty glance.
Glance glance(const ComponentRef &ref)
{
    QObject *object = ref.object.data();
    if (!object)
        return {};
    switch (ref.role) {
    case Role::TabItem:
        if (auto *tabs = qobject_cast<QTabWidget *>(object))
            return { tabs->tabText(ref.part), size_t(tabs->count()) };
        return {};
    case Role::Column:
        if (auto *view = qobject_cast<QAbstractItemView *>(object); view && view->model())
            return { view->model()->headerData(ref.part, Qt::Horizontal).toString(),
                size_t(view->model()->columnCount(view->rootIndex())) };
        return {};
    case Role::PopUpMenu:
        if (auto *combo = qobject_cast<QComboBox *>(object))
            return { {}, qHashMulti(0, combo->count(), combo->isEditable()) };
        return {};
    case Role::PopUpItem:
        // Only whether this item is the current one goes into the number: moving the choice from
        // item 2 to item 5 alters those two glances and leaves the other items' alone. An item
        // past the end gives the empty glance.
        if (auto *combo = qobject_cast<QComboBox *>(object); combo && ref.part < combo->count()) {
            const QModelIndex item = popups::popUpRow(combo, ref.part);
            return { combo->itemText(ref.part),
                qHashMulti(0, combo->currentIndex() == ref.part, int(item.flags()),
                    combo->itemIcon(ref.part).name()) };
        }
        return {};
    case Role::MenuItem:
    case Role::ToolbarItem:
        if (auto *action = qobject_cast<QAction *>(object))
            return { action->text(),
                qHashMulti(0, action->iconText(), action->isEnabled(), action->isVisible(),
                    action->isChecked(), action->menu()) };
        return {};
    case Role::Object:
    case Role::Window:
    case Role::Cell:
        if (auto *widget = qobject_cast<QWidget *>(object))
            return widgetGlance(widget);
        return { object->objectName(), 0 };
    }
    return {};
}

ChangeWatcher::ChangeWatcher()
{
    // Without an application object at this point no filter is installed and no event is noted, so
    // the watcher has to be made after it.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

ChangeWatcher::~ChangeWatcher()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void ChangeWatcher::noteChanged(const QObject *object)
{
    if (!object)
        return;
    // With the clock at 200000, a full map is emptied, m_allChangedAt becomes 200001 and this
    // object gets 200002. hasChanged() since 150000 is then true for every object, but since
    // 200001 only for this one, so no change is lost, only the detail of which.
    if (m_changed.size() >= maxNoted) {
        m_changed.clear();
        m_allChangedAt = ++m_clock;
    }
    m_changed.insert(object, ++m_clock);
}

// Only a widget that is a window now can join the top-level widgets: one that stopped being a
// window is left out where the list is read.
void ChangeWatcher::noteNewWindow(QWidget *widget)
{
    // Once null, the list stays null until takeNewWindows() hands that null over and starts an
    // empty one. Appending before then would pass a partial list off as a whole one.
    if (!widget->isWindow() || !m_newWindows)
        return;
    if (m_newWindows->size() >= maxNewWindows)
        m_newWindows.reset();
    else
        m_newWindows->append(widget);
}

void ChangeWatcher::forget(quint64 until)
{
    // The bound is inclusive: with until at 40, stamp 40 goes and 41 stays, so a change noted
    // during the read survives it. The clock is never set back, which keeps points handed out
    // earlier comparable.
    m_changed.removeIf([until](const auto &entry) { return entry.value() <= until; });
    if (m_allChangedAt <= until)
        m_allChangedAt = 0;
}

bool ChangeWatcher::eventFilter(QObject *watched, QEvent *event)
{
    const QObject *action = nullptr;
    switch (event->type()) {
    case QEvent::Create:
        // Every widget is told once, as it is made; a widget made without a parent is a window.
        if (watched->isWidgetType())
            noteNewWindow(static_cast<QWidget *>(watched));
        return false;
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
    case QEvent::ParentChange:
    case QEvent::ActionAdded:
    case QEvent::ActionRemoved:
    case QEvent::ActionChanged:
        // Objects come and go under widgets all the time (timers, animations, ours): only
        // widgets and actions are components.
        if (watched->isWidgetType()
            && ((event->type() != QEvent::ChildAdded && event->type() != QEvent::ChildRemoved)
                || static_cast<QChildEvent *>(event)->child()->isWidgetType()))
            ++m_structureChanges;
        // A new parent, or none, can turn a child into a window; noteNewWindow() drops those that
        // are not windows now.
        if (event->type() == QEvent::ParentChange && watched->isWidgetType())
            noteNewWindow(static_cast<QWidget *>(watched));
        // Only these three types carry a QActionEvent, so the cast must stay behind this test. For
        // the others action stays null, and noteChanged() skips it.
        if (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved
            || event->type() == QEvent::ActionChanged)
            action = static_cast<QActionEvent *>(event)->action();
        break;
    // These stamp the objects but leave m_structureChanges alone, so a repaint does not look like
    // components coming or going.
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Paint:
    case QEvent::LayoutRequest:
    case QEvent::ContentsRectChange:
    case QEvent::WindowTitleChange:
    case QEvent::WindowIconChange:
    case QEvent::IconTextChange:
    case QEvent::WindowStateChange:
    case QEvent::ModifiedChange:
    case QEvent::EnabledChange:
    case QEvent::ReadOnlyChange:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::LocaleChange:
    case QEvent::LanguageChange:
    case QEvent::ToolTipChange:
    case QEvent::DynamicPropertyChange:
    case QEvent::ZOrderChange:
        break;
    default:
        return false;
    }
    // Every event of the host passes here, those it sends from within its own calls too:
    // nothing thrown while noting (memory running out) may unwind into it.
    // Captures two pointers, which the call's function keeps without allocating.
    const QObject *const noted[] { action, watched, watched->parent() };
    platform::isolatedCall("companion.noteChange", [this, &noted] {
        for (const QObject *object : noted)
            noteChanged(object);
    });
    return false;
}

} // namespace companion
