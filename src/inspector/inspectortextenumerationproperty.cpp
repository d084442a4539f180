/*
 * Offers a fixed set of values in a combo box whose model items carry the title and, under
 * Qt::UserRole, the value. loadView makes the empty box, rebuildView fills it and notes the rows
 * of the closing separator and the two marker items, and updateView then selects the row that fits
 * the shown value. A pick goes the other way, from the current row through userDidChangeValue to
 * writePickedValue. The methods share m_separatorRow: entries lie above it, and a row from it on
 * is not written.
 */
#include "inspector/inspectortextenumerationproperty.h"

#include "inspector/editorconventions.h"
#include "objectmodel/keyvaluecoding.h"
#include "platform/connectentry.h"
#include "platform/value.h"
#include "uikit/stacklayout.h"
#include "uikit/valuecontrol.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QStandardItemModel>

PZInspectorTextEnumerationProperty::PZInspectorTextEnumerationProperty(QObject *owner)
    : PZInspectorEnumerationProperty(owner)
{ }

PZInspectorTextEnumerationProperty::~PZInspectorTextEnumerationProperty() = default;

void PZInspectorTextEnumerationProperty::loadView()
{
    auto *root = new PZView;
    root->setObjectName(QStringLiteral("textEnumerationProperty"));
    auto *layout = new StackLayout(Qt::Vertical, root);
    layout->setMargins(QMarginsF(2, 2, 2, 2));

    auto *popUp = new PZComboBox(root);
    // addEntry, addMarkerItem and rowForValue cast the box's model to QStandardItemModel without a
    // check, so it must stay of that type.
    popUp->setModel(new QStandardItemModel(popUp));
    // Entries are made to measure; the row gives the width.
    popUp->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    popUp->setMinimumContentsLength(4);
    PZEditorConventions::applySmallControlSize(popUp);
    PZEditorConventions::stretchHorizontally(popUp, true);
    // QComboBox emits activated for a choice by the user, not for setCurrentIndex, so the
    // selection that updateView makes does not come back as a write.
    platform::connectEntry("pop-up enumeration pick", popUp, &QComboBox::activated, this,
        [this] { userDidChangeValue(m_popUpButton); });
    m_popUpButton = popUp;

    if (QLabel *label = PZEditorConventions::captionLabel(title(), true)) {
        label->setParent(root);
        m_label = label;
    }
    layout->adoptChildren();
    setView(root);
}

void PZInspectorTextEnumerationProperty::rebuildView()
{
    if (!m_popUpButton)
        return;
    m_popUpButton->clear();
    const EntryGroups groups = entryGroups();
    // first() needs at least one group in the list, though that group may be empty.
    for (const Entry &entry : groups.first())
        addEntry(entry);
    for (qsizetype group = 1; group < groups.size(); ++group) {
        // After an empty first group the count is still 0, and the list does not open with a line.
        if (m_popUpButton->count() > 0)
            m_popUpButton->insertSeparator(m_popUpButton->count());
        for (const Entry &entry : groups[group])
            addEntry(entry);
    }
    // Groups of 3 and 2 entries fill rows 0 to 2 and 4 to 5 around a separator in row 3; the
    // closing separator is then row 6 and the markers are rows 7 and 8.
    m_separatorRow = m_popUpButton->count();
    m_popUpButton->insertSeparator(m_separatorRow);
    m_noSelectionRow = addMarkerItem(PZEditorConventions::noSelectionText());
    m_multipleValuesRow = addMarkerItem(PZEditorConventions::multipleValuesText());
    setNeedsUpdateView();
}

void PZInspectorTextEnumerationProperty::addEntry(const Entry &entry)
{
    auto *model = static_cast<QStandardItemModel *>(m_popUpButton->model());
    auto *item = new QStandardItem(entry.image, entry.title);
    item->setData(entry.value, Qt::UserRole);
    item->setEnabled(entry.enabled);
    model->appendRow(item);
    // Hiding goes by row number, so the item has to be in the model first.
    setRowHidden(model->rowCount() - 1, entry.hidden);
}

int PZInspectorTextEnumerationProperty::addMarkerItem(const QString &title)
{
    auto *model = static_cast<QStandardItemModel *>(m_popUpButton->model());
    auto *item = new QStandardItem(title);
    // Disabled, the item cannot be picked from the list, but updateView can still make it current.
    item->setEnabled(false);
    model->appendRow(item);
    return model->rowCount() - 1;
}

void PZInspectorTextEnumerationProperty::setRowHidden(int row, bool hidden)
{
    // The row is hidden in the list view and not removed from the model, so row numbers hold and a
    // hidden row can be current.
    if (auto *list = qobject_cast<QListView *>(m_popUpButton->view()))
        list->setRowHidden(row, hidden);
}

bool PZInspectorTextEnumerationProperty::isRowHidden(int row) const
{
    const auto *list = m_popUpButton ? qobject_cast<QListView *>(m_popUpButton->view()) : nullptr;
    return list && list->isRowHidden(row);
}

int PZInspectorTextEnumerationProperty::rowForValue(const QVariant &value) const
{
    if (!m_popUpButton)
        return -1;
    // Before the first rebuild there is no closing separator, and the search covers all rows.
    const int entries = m_separatorRow < 0 ? m_popUpButton->count() : m_separatorRow;
    const auto *model = static_cast<const QStandardItemModel *>(m_popUpButton->model());
    for (int row = 0; row < entries; ++row) {
        const QStandardItem *item = model->item(row);
        // QComboBox marks its separators with this text. They hold no value and must not be taken
        // for an entry.
        if (!item
            || item->data(Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator"))
            continue;
        if (platform::isEqual(item->data(Qt::UserRole), value))
            return row;
    }
    return -1;
}

void PZInspectorTextEnumerationProperty::updateView()
{
    // Before the first rebuild the marker rows are still -1 and there is nothing to select.
    if (isUpdatingValues() || !m_popUpButton || m_separatorRow < 0)
        return;
    const QVariant value = shownValue();
    const bool none
        = !value.isValid() || platform::isMarker(value, platform::MarkerKind::NoSelection);
    const bool multiple = platform::isMarker(value, platform::MarkerKind::MultipleValues);
    const int row = none || multiple ? -1 : rowForValue(value);
    // A value that matches no entry also shows the "No Selection" item, but as none is false the
    // box can stay enabled for a pick. A match in row 4 selects row 4 and hides the closing
    // separator and both markers.
    const int selected = multiple ? m_multipleValuesRow : row >= 0 ? row : m_noSelectionRow;
    setRowHidden(m_separatorRow, row >= 0);
    setRowHidden(m_noSelectionRow, selected != m_noSelectionRow);
    setRowHidden(m_multipleValuesRow, !multiple);
    m_popUpButton->setCurrentIndex(selected);
    m_popUpButton->setEnabled(!none && controlEnabled());
}

// What the enabled binding gives the control.
bool PZInspectorTextEnumerationProperty::controlEnabled() const
{
    if (enabledKeyPath().isEmpty() || !owner())
        return isEnabled();
    QVariant value = platform::valueForKeyPath(owner(), enabledKeyPath());
    // The transformer runs before the marker test, so a marker it returns disables the box as
    // well.
    if (enabledValueTransformer())
        value = enabledValueTransformer()->transformedValue(value);
    return !platform::isMarker(value) && platform::boolValue(value);
}

void PZInspectorTextEnumerationProperty::selectItemAtIndex(int row)
{
    if (!m_popUpButton || row < 0 || row >= m_popUpButton->count())
        return;
    m_popUpButton->setCurrentIndex(row);
    // setCurrentIndex does not emit activated, so the write has to be started here.
    userDidChangeValue(m_popUpButton);
}

void PZInspectorTextEnumerationProperty::userDidChangeValue(QObject *sender)
{
    if (!m_popUpButton)
        return;
    const int row = m_popUpButton->currentIndex();
    // The marker items stand for no value and are never written.
    if (row < 0 || row >= m_separatorRow)
        return;
    writePickedValue(m_popUpButton->itemData(row, Qt::UserRole), sender);
}

QWidget *PZInspectorTextEnumerationProperty::viewForBaselineAlignment()
{
    return m_popUpButton ? static_cast<QWidget *>(m_popUpButton) : view();
}

QWidget *PZInspectorTextEnumerationProperty::enumerationControl() const
{
    return m_popUpButton;
}

QWidget *PZInspectorTextEnumerationProperty::captionView() const
{
    return m_label;
}
