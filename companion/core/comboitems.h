#pragma once

#include <QStringList>

class QComboBox;

// Gives a combo box a new list of items as one change: only the rows that differ are replaced,
// inserted or removed (the others keep their data and icons), the current item stays, and the
// application sees the combo only before and after, never a state in between: its change
// signals are held meanwhile and sent once for the change as a whole.
namespace companion::comboitems {

void setItems(QComboBox *combo, const QStringList &items);

} // namespace companion::comboitems
