/*
 * Tells pop-up combo boxes from editable ones and finds their rows in the model.
 */
#include "companion/core/popuprows.h"

#include <QComboBox>

namespace companion::popups {

bool isPopUp(const QComboBox *combo)
{
    return !combo->isEditable();
}

QComboBox *popUpCombo(QObject *object)
{
    auto *combo = qobject_cast<QComboBox *>(object);
    return combo && isPopUp(combo) ? combo : nullptr;
}

bool isPopUpRow(const QComboBox *combo, int row)
{
    return isPopUp(combo) && row >= 0 && row < combo->count();
}

QModelIndex popUpRow(const QComboBox *combo, int row)
{
    // The combo box may show another column than the first, or rows under a parent item.
    return combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
}

} // namespace companion::popups
