/*
 * Sorts pop-up combo boxes from editable ones, finds their rows in the model, and remembers per
 * combo box the row to give back.
 */
#include "companion/core/mapping/popuprows.h"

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
    return combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
}

void PopUpChoicesBefore::note(QComboBox *combo, int before)
{
    // The combo box's older entry goes too, so it has at most one and the latest note wins: noting
    // 2 and then 5 leaves 5.
    std::erase_if(
        m_before, [&](const auto &entry) { return !entry.first || entry.first == combo; });
    m_before.emplace_back(combo, before);
}

std::optional<int> PopUpChoicesBefore::before(const QComboBox *combo) const
{
    for (const auto &[known, row] : m_before) {
        if (known == combo)
            return row;
    }
    return std::nullopt;
}

} // namespace companion::popups
