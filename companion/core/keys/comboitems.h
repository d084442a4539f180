#pragma once

#include <QStringList>
#include <QVariantList>

class QComboBox;

// Gives a combo box a new list of items as one change: the rows between the beginning and the
// end both lists share are removed and the new ones inserted, each in one operation on the model
// (the rows outside them keep their data and icons), the current item stays, and the
// application sees the combo only before and after, never a state in between: its change
// signals are held meanwhile and sent once for the change as a whole.
namespace companion::comboitems {

// Why the combo should not take a peer's list: more items, or more characters in its texts in
// all, than a peer may give (as many as the combo holds already always may be). Empty when it
// may; the kind of each item is the conversion's to judge.
QString refusal(const QComboBox *combo, const QVariantList &items);

void setItems(QComboBox *combo, const QStringList &items);

} // namespace companion::comboitems
