#include "companion/core/keys/keytables.h"

#include "companion/core/base/peerlimits.h"
#include "companion/core/mapping/popuprows.h"

#include "wire/names.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QStandardItemModel>

#include <optional>
#include <utility>

namespace companion::properties {

namespace {

// A menu draws what follows a tab in an action's text as its shortcut ("New\tCtrl+N"), as
// applications write shortcuts that no key sequence holds; the title is the text before it. A
// written title keeps that shortcut.
qsizetype shortcutStart(const QAction *action)
{
    const qsizetype tab = action->text().indexOf(u'\t');
    return tab < 0 ? action->text().size() : tab;
}

QString menuItemTitle(const QAction *action)
{
    return action->text().left(shortcutStart(action));
}

QString shortcutText(const QAction *action)
{
    return action->text().mid(shortcutStart(action));
}

using popups::isPopUpRow;
using popups::popUpRow;

// Turning a pop-up's row on chooses it; turning the chosen row off chooses again the row
// chosen before the writing peer's own write turned it on, and is refused where none did.
bool setPopUpRowState(QComboBox *combo, int row, int number, popups::PopUpChoicesBefore &choices)
{
    if (!isPopUpRow(combo, row) || (number != 1 && number != 0))
        return false;
    if (number == 1) {
        if (combo->currentIndex() != row)
            choices.note(combo, combo->currentIndex());
        combo->setCurrentIndex(row);
        return true;
    }
    if (combo->currentIndex() != row)
        return true;
    const std::optional<int> before = choices.before(combo);
    if (!before || *before == row || *before >= combo->count())
        return false;
    combo->setCurrentIndex(*before);
    return true;
}

// An action that cannot be checked stays unchecked; none has a mixed state.
const Setter setActionState = writer([](QAction *object, int number) {
    if (number != 0 && (number != 1 || !object->isCheckable()))
        return false;
    object->setChecked(number != 0);
    return true;
});

// A menu item's state: an action's check, or a pop-up row's choice, which needs the writing
// peer's own choices.
bool setMenuItemState(const ComponentRef &ref, const QVariant &value, const Writing &writing)
{
    auto *combo = as<QComboBox>(ref);
    if (!combo)
        return setActionState(ref, value, writing);
    int number = 0;
    return toQt(value, &number) && setPopUpRowState(combo, ref.part, number, writing.popUpChoices);
}

} // namespace

// A tab in a menu's or an action's title would not be shown as written: a menu takes what
// follows it as the shortcut (the title reads back as the text before it), and a menu bar
// draws each tab as a wide gap. No other character reads back as a tab, so the title is
// refused rather than changed. Each "&" marks a mnemonic or, doubled, shows one "&": Qt
// underlines every mark it draws as a range of formats of its own, and looks the marks up for
// the mnemonic (the menu, the menu bar, a tool button's text without them); a title needs one,
// and a few "&&" at most.
QString menuTitleRefusal(const ComponentRef &, const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return {};
    const QString title = value.toString();
    if (title.contains(u'\t'))
        return QStringLiteral("a tab in a title (a menu shows the text after a tab as a shortcut)");
    if (const qsizetype marks = title.count(u'&'); marks > limits::maxMnemonicMarks)
        return QStringLiteral("%1 \"&\" (marks of a mnemonic or shown ones), more than %2")
            .arg(marks)
            .arg(limits::maxMnemonicMarks);
    return {};
}

const Getter actionImageName = reader([](QAction *action) { return action->icon().name(); });

const Setter setActionImageName = writer([](QAction *action, const QString &name) {
    QIcon icon;
    if (!iconNamed(name, &icon))
        return false;
    action->setIcon(icon);
    return true;
});

QList<Accessor> menuKeys()
{
    return {
        // Menus and menu items.
        { "NSMenu", "title", reader([](QMenu *object) { return object->title(); }),
            writer([](QMenu *object, const QString &string) { object->setTitle(string); }), false,
            menuTitleRefusal },
        // A menu bar has no title: the title of its window tells it from the others.
        { "NSMenu", wire::property::shownTitle.data(), reader([](QMenuBar *bar) {
             const QString title = bar->isWindow()
                 ? QString()
                 : bar->window()->windowTitle().remove(QLatin1StringView("[*]"));
             return title.isEmpty() ? QVariant() : QVariant(title);
         }),
            nullptr, true },
        { "NSMenuItem", wire::property::isSeparatorItem.data(), reader([](QAction *action) {
             return action->isSeparator() ? QVariant(true) : QVariant();
         }),
            nullptr, true },
        // A menu item is an action, or a row of a pop-up combo box (its part is the row).
        { "NSMenuItem", "title",
            reader([](QAction *object) { return menuItemTitle(object); },
                [](QComboBox *combo, int row) {
                    return isPopUpRow(combo, row) ? QVariant(combo->itemText(row)) : QVariant();
                }),
            writer([](QAction *object,
                       const QString &string) { object->setText(string + shortcutText(object)); },
                [](QComboBox *combo, int row, const QString &string) {
                    if (!isPopUpRow(combo, row))
                        return false;
                    combo->setItemText(row, string);
                    return true;
                }),
            false, menuTitleRefusal },
        { "NSMenuItem", "state",
            reader([](QAction *object) { return object->isChecked() ? 1 : 0; },
                [](QComboBox *combo, int row) {
                    return isPopUpRow(combo, row) ? QVariant(combo->currentIndex() == row ? 1 : 0)
                                                  : QVariant();
                }),
            setMenuItemState },
        { "NSMenuItem", "enabled",
            reader([](QAction *object) { return object->isEnabled(); },
                [](QComboBox *combo, int row) {
                    return isPopUpRow(combo, row)
                        ? QVariant(popUpRow(combo, row).flags().testFlag(Qt::ItemIsEnabled))
                        : QVariant();
                }),
            // A pop-up's row is turned off in the item model a combo box makes for itself;
            // a model of the application's own keeps its rows' flags.
            writer([](QAction *object, bool flag) { object->setEnabled(flag); },
                [](QComboBox *combo, int row, bool flag) {
                    auto *model = qobject_cast<QStandardItemModel *>(combo->model());
                    QStandardItem *item = isPopUpRow(combo, row) && model
                        ? model->itemFromIndex(popUpRow(combo, row))
                        : nullptr;
                    if (!item)
                        return false;
                    item->setEnabled(flag);
                    return true;
                }) },
        { "NSMenuItem", "hidden", reader([](QAction *object) { return !object->isVisible(); }),
            writer([](QAction *object, bool flag) { object->setVisible(!flag); }) },
        { "NSMenuItem", wire::property::imageNamed.data(), actionImageName, setActionImageName },
    };
}

} // namespace companion::properties
