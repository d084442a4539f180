#include "companion/core/keys/comboitems.h"

#include "companion/core/base/peerlimits.h"
#include "platform/attributedstrings.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <functional>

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

qsizetype characters(const QStringList &texts)
{
    qsizetype total = 0;
    for (const QString &text : texts)
        total += text.size();
    return total;
}

// The rows between the beginning and the end both lists share are taken out in one removal and
// the new ones put in by one insertion: the model and every view of it (the pop-up's list, a
// completer) change twice in all, whatever the number of rows. Replacing row by row made each
// view lay out all its rows again per row. The rows outside them stay as they are.
void replaceChangedRows(QComboBox *combo, const QStringList &items)
{
    const QStringList old = itemTexts(combo);
    const auto [prefix, suffix]
        = platform::attributedstrings::sharedEnds(old, items, std::equal_to<QString>());
    const qsizetype removed = old.size() - prefix - suffix;
    const qsizetype inserted = items.size() - prefix - suffix;
    if (removed > 0)
        combo->model()->removeRows(int(prefix), int(removed), combo->rootModelIndex());
    if (inserted > 0)
        combo->insertItems(int(prefix), items.mid(prefix, inserted));
}

} // namespace

QString refusal(const QComboBox *combo, const QVariantList &items)
{
    // A list as long as the one the application gave the combo stays writable: a peer's edit of
    // it, and its undo, write it back whole.
    const qsizetype maxItems = std::max<qsizetype>(limits::maxListItems, combo->count());
    if (items.size() > maxItems)
        return QStringLiteral("%1 items, more than %2").arg(items.size()).arg(maxItems);
    qsizetype total = 0;
    for (const QVariant &item : items) {
        if (item.typeId() == QMetaType::QString)
            total += item.toString().size();
    }
    const qsizetype maxCharacters
        = std::max<qsizetype>(limits::maxDocumentLength, characters(itemTexts(combo)));
    if (total > maxCharacters)
        return QStringLiteral("items of %1 characters, more than %2").arg(total).arg(maxCharacters);
    return {};
}

void setItems(QComboBox *combo, const QStringList &items)
{
    const int indexBefore = combo->currentIndex();
    const QString textBefore = combo->currentText();
    {
        const QSignalBlocker held(combo);
        replaceChangedRows(combo, items);
        // The current item stays where the new list has its text (the list given back by an
        // undo); a pop-up whose item went keeps its row where the list still has one. An
        // editable combo keeps the text it shows, as typed, whatever became of its row.
        if (combo->itemText(combo->currentIndex()) != textBefore) {
            const int row = combo->findText(textBefore);
            if (row >= 0)
                combo->setCurrentIndex(row);
            else if (!combo->lineEdit() && indexBefore >= 0 && combo->count() > 0)
                combo->setCurrentIndex(std::min(indexBefore, combo->count() - 1));
        }
        if (combo->lineEdit() && combo->currentText() != textBefore)
            combo->setEditText(textBefore);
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
