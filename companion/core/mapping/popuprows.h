#pragma once

#include <QModelIndex>
#include <QPointer>

#include <optional>
#include <utility>
#include <vector>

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

// The row each pop-up had chosen before a peer's write turned another row on, so that turning
// that row off again (the write's undo) gives the pop-up back its choice. One per peer, owned
// by its session: a peer gives back only the choices its own writes made. Only the pop-ups
// written to are kept, and those that have gone are dropped as the next is noted.
class PopUpChoicesBefore
{
public:
    void note(QComboBox *combo, int before);
    std::optional<int> before(const QComboBox *combo) const;

private:
    std::vector<std::pair<QPointer<QComboBox>, int>> m_before;
};

} // namespace companion::popups
