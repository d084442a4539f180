#include "companion/core/comboitems.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace companion::comboitems {

namespace {

QStringList itemTexts(const QComboBox *combo)
{
    QStringList texts;
    texts.reserve(combo->count());
    for (int row = 0; row < combo->count(); ++row)
        texts.append(combo->itemText(row));
    return texts;
}

// Rows from the first that differs to the last that differs, found from both ends: the rows
// outside them stay as they are.
void replaceChangedRows(QComboBox *combo, const QStringList &items)
{
    const QStringList old = itemTexts(combo);
    const qsizetype common = std::min(old.size(), items.size());
    qsizetype first = 0;
    while (first < common && old.at(first) == items.at(first))
        ++first;
    qsizetype last = 0;
    while (
        last < common - first && old.at(old.size() - 1 - last) == items.at(items.size() - 1 - last))
        ++last;
    const qsizetype oldChanged = old.size() - first - last;
    const qsizetype newChanged = items.size() - first - last;
    const qsizetype replaced = std::min(oldChanged, newChanged);
    for (qsizetype i = 0; i < replaced; ++i)
        combo->setItemText(int(first + i), items.at(first + i));
    if (newChanged > replaced)
        combo->insertItems(
            int(first + replaced), items.mid(first + replaced, newChanged - replaced));
    for (qsizetype i = oldChanged; i > replaced; --i)
        combo->removeItem(int(first + replaced));
}

} // namespace

void setItems(QComboBox *combo, const QStringList &items)
{
    const int indexBefore = combo->currentIndex();
    const QString textBefore = combo->currentText();
    {
        const QSignalBlocker held(combo);
        replaceChangedRows(combo, items);
        // An editable combo keeps the text it shows, as typed, whatever became of its row, and
        // the row of that text where the list has one (the list given back by an undo).
        if (combo->lineEdit()) {
            const int row = combo->findText(textBefore);
            if (row >= 0 && combo->itemText(combo->currentIndex()) != textBefore)
                combo->setCurrentIndex(row);
            if (combo->currentText() != textBefore)
                combo->setEditText(textBefore);
        }
    }
    const int index = combo->currentIndex();
    const QString text = combo->currentText();
    if (index != indexBefore)
        emit combo->currentIndexChanged(index);
    if (text != textBefore) {
        if (combo->lineEdit())
            emit combo->editTextChanged(text);
        emit combo->currentTextChanged(text);
    }
}

} // namespace companion::comboitems
