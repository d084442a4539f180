#pragma once

#include <QModelIndex>

class QComboBox;
class QObject;

// A combo box that only offers its rows is a pop-up button: its cell has a menu, and the menu
// one item per row, as the pop-up list shows them. The mapping, the highlight, the snapshot
// and the change watcher see pop-ups and their rows through these.
namespace companion::popups {

// Whether the combo box is a pop-up: one that cannot be edited.
bool isPopUp(const QComboBox *combo);
// The object as a pop-up combo box; nullptr for any other object.
QComboBox *popUpCombo(QObject *object);
// Whether the row is one of the pop-up's menu items.
bool isPopUpRow(const QComboBox *combo, int row);
// A combo box's row as an item of its menu: the row's model index, invalid when the row has
// gone.
QModelIndex popUpRow(const QComboBox *combo, int row);

} // namespace companion::popups
