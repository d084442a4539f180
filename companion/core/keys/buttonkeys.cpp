/*
 * The tables built here let the properties of Qt buttons and combo boxes be read and written under
 * NSButton, NSPopUpButton and NSComboBox key names. Each row pairs a class and key with a getter
 * and a setter, nullptr where the key can only be read, and some rows add a check that can give a
 * reason to refuse a value. The lambdas name the widget type they work on, and a setter that
 * returns false has left the widget as it was. Numbers that Qt would ignore or adjust are turned
 * down before the widget is called.
 */
#include "companion/core/keys/keytables.h"

#include "companion/core/keys/comboitems.h"
#include "wire/names.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

namespace companion::properties {

namespace {

// Image position of tool buttons as the platform numbers it.
int imagePosition(Qt::ToolButtonStyle style)
{
    // The default takes in text beside the icon and also Qt::ToolButtonFollowStyle. A button that
    // follows the style therefore reads 2, and writing that 2 back fixes it to text beside the
    // icon.
    switch (style) {
    case Qt::ToolButtonIconOnly:
        return 1;
    case Qt::ToolButtonTextOnly:
        return 0;
    case Qt::ToolButtonTextUnderIcon:
        return 5;
    default:
        return 2;
    }
}

// A list of more items, or more characters in all, than a peer may give a combo box.
QString comboItemsRefusal(const ComponentRef &ref, const QVariant &value)
{
    // An empty string means no objection. A value that is not a list passes here because this
    // check judges only amounts, not kinds.
    const auto *combo = as<QComboBox>(ref);
    if (!combo || value.typeId() != QMetaType::QVariantList)
        return {};
    return comboitems::refusal(combo, value.toList());
}

} // namespace

// Where a QCheckBox needs its own treatment its lambda stands before the QAbstractButton one,
// since a check box is also an abstract button; keep the narrower type first.
QList<Accessor> buttonKeys()
{
    return {
        // Buttons, and pop-up buttons through their button part.
        { "NSButton", "title", titleOfControl, setTitleOfControl },
        { "NSButton", "state",
            reader(
                [](QCheckBox *box) {
                    // checkState() is needed here because isChecked() is also true for a partially
                    // checked box, which would then read 1 instead of -1.
                    return box->checkState() == Qt::PartiallyChecked ? -1
                        : box->checkState() == Qt::Checked           ? 1
                                                                     : 0;
                },
                [](QAbstractButton *button) { return button->isChecked() ? 1 : 0; }),
            // Off 0, on 1, mixed -1: a box takes mixed only when it has three states, a button
            // on only when it can be checked.
            writer(
                [](QCheckBox *box, int state) {
                    // The tristate test has to come before the write:
                    // setCheckState(Qt::PartiallyChecked) would itself turn a two-state box into a
                    // three-state one.
                    if (state < -1 || state > 1 || (state == -1 && !box->isTristate()))
                        return false;
                    box->setCheckState(state < 0 ? Qt::PartiallyChecked
                            : state              ? Qt::Checked
                                                 : Qt::Unchecked);
                    return true;
                },
                [](QAbstractButton *button, int state) {
                    // Qt ignores setChecked(true) on a button that is not checkable, so 1 is
                    // refused there rather than reported as done. 0 passes for such a button,
                    // which is already off; -1 and 2 are refused for every button.
                    if (state != 0 && (state != 1 || !button->isCheckable()))
                        return false;
                    button->setChecked(state != 0);
                    return true;
                }) },
        { "NSButton", "allowsMixedState",
            reader([](QCheckBox *box) { return box->isTristate(); },
                [](QAbstractButton *) { return false; }),
            writer([](QCheckBox *box, bool flag) { box->setTristate(flag); }) },
        { "NSButton", "bordered",
            reader([](QPushButton *push) { return !push->isFlat(); },
                [](QToolButton *tool) { return !tool->autoRaise(); }),
            writer([](QPushButton *push, bool flag) { push->setFlat(!flag); },
                [](QToolButton *tool, bool flag) { tool->setAutoRaise(!flag); }) },
        { "NSButton", "imagePosition",
            reader([](QToolButton *tool) { return imagePosition(tool->toolButtonStyle()); },
                [](QAbstractButton *button) { return button->icon().isNull() ? 0 : 2; }),
            // No image 0, image only 1, image left of the text 2, above it 5: the positions a
            // tool button can show.
            writer([](QToolButton *object, int number) {
                // Only 2 can reach the last branch of the chain below. Without this check a 3
                // would be taken and shown as text beside the icon.
                if (number != 0 && number != 1 && number != 2 && number != 5)
                    return false;
                object->setToolButtonStyle(number == 1 ? Qt::ToolButtonIconOnly
                        : number == 0                  ? Qt::ToolButtonTextOnly
                        : number == 5                  ? Qt::ToolButtonTextUnderIcon
                                                       : Qt::ToolButtonTextBesideIcon);
                return true;
            }) },
        { "NSButton", wire::property::imageNamed.data(),
            reader([](QAbstractButton *object) { return object->icon().name(); }),
            writer([](QAbstractButton *object, const QString &string) {
                QIcon icon;
                // An empty name succeeds with a null icon, so writing it clears the button's icon.
                // A refused name returns before setIcon and the old icon stays.
                if (!iconNamed(string, &icon))
                    return false;
                object->setIcon(icon);
                return true;
            }) },
        { "NSPopUpButton", "pullsDown", reader([](QComboBox *) { return false; }), nullptr },
    };
}

QList<Accessor> comboBoxKeys()
{
    return {
        // Combo boxes.
        { "NSComboBox", "pzObjectValues", reader([](QComboBox *combo) {
             QStringList items;
             for (int i = 0; i < combo->count(); ++i)
                 items.append(combo->itemText(i));
             return stringList(items);
         }),
            writer([](QComboBox *combo, const QStringList &items) {
                // With A, B, C shown and A, X, C given, only the middle row is removed and
                // inserted; A and C keep their data and icons.
                comboitems::setItems(combo, items);
            }),
            false, comboItemsRefusal },
        { "NSComboBox", "pzEnableAddingObjectValues",
            reader([](QComboBox *object) { return object->isEditable(); }), nullptr },
        { "NSComboBox", "numberOfVisibleItems",
            reader([](QComboBox *object) { return object->maxVisibleItems(); }),
            writer([](QComboBox *object, int number) {
                // Qt warns about a negative count and keeps the old one, so it is refused here; 0
                // is accepted.
                if (number < 0)
                    return false;
                object->setMaxVisibleItems(number);
                return true;
            }) },
        { "NSComboBox", "completes",
            reader([](QComboBox *object) { return object->completer() != nullptr; }), nullptr },
        { "NSComboBox", "font", widgetFont, setWidgetFont, false, widgetFontRefusal },
    };
}

} // namespace companion::properties
