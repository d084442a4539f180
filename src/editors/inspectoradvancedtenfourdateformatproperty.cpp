/*
 * Extends the string editor with a table of preset formats below its text field. The presets of
 * the behaviour are read at construction, before there is a view; loadView() then builds the table
 * and fills it. Typed text and a clicked preset both end in userDidChangeValue(), but
 * selectPreset() first puts the preset into the reflected value itself. The list can be replaced
 * before or after the view is loaded.
 */
#include "editors/inspectoradvancedtenfourdateformatproperty.h"

#include "editors/dateformatpresets.h"
#include "inspector/editorconventions.h"
#include "platform/assertion.h"
#include "platform/connectentry.h"
#include "uikit/stacklayout.h"

#include <QHeaderView>

namespace {
constexpr int tableHeight = 230;
constexpr int rowHeight = 14;

QStringList presetsOf(PZDateFormatBehavior behavior)
{
    QStringList presets;
    for (QLatin1StringView preset : PZDateFormatPresets(behavior))
        presets.append(preset);
    return presets;
}
} // namespace

// This form stands for pattern formats; the editor of percent formats passes its own behaviour to
// the other constructor.
PZInspectorAdvancedTenFourDateFormatProperty::PZInspectorAdvancedTenFourDateFormatProperty(
    QObject *owner)
    : PZInspectorAdvancedTenFourDateFormatProperty(owner, PZDateFormatBehavior::Pattern)
{ }

PZInspectorAdvancedTenFourDateFormatProperty::PZInspectorAdvancedTenFourDateFormatProperty(
    QObject *owner, PZDateFormatBehavior behavior)
    : PZInspectorStringProperty(owner)
    , m_presets(presetsOf(behavior))
{ }

PZInspectorAdvancedTenFourDateFormatProperty::~PZInspectorAdvancedTenFourDateFormatProperty()
    = default;

void PZInspectorAdvancedTenFourDateFormatProperty::setPresets(const QStringList &presets)
{
    // An equal list leaves the table and its selection alone and emits no signal.
    if (presets == m_presets)
        return;
    m_presets = presets;
    fillTable();
    emit presetsChanged();
}

// The string editor's field and caption, and the presets 8 points under them.
void PZInspectorAdvancedTenFourDateFormatProperty::loadView()
{
    // Must come first: it creates the root, the layout, the text field and the caption that the
    // rest of this method builds on.
    PZInspectorStringProperty::loadView();
    QWidget *root = view();
    root->setObjectName(QStringLiteral("advancedDateFormatProperty"));
    auto *layout = qobject_cast<StackLayout *>(root->layout());
    PZAssert(layout, QStringLiteral("The string editor's root has no stack layout"));

    auto *table = new QTableWidget(root);
    table->setObjectName(QStringLiteral("presetTable"));
    table->setColumnCount(1);
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Makes rows 16 high, so a table height of 230 shows about 14 of them before it has to scroll.
    table->verticalHeader()->setDefaultSectionSize(rowHeight + 2);
    table->setShowGrid(false);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setTextElideMode(Qt::ElideRight);
    PZEditorConventions::applySmallControlSize(table);
    PZEditorConventions::stretchHorizontally(table, true);
    table->setFixedHeight(tableHeight);
    platform::connectEntry("date-format preset click", table, &QTableWidget::cellClicked, this,
        [this](int row) { selectPreset(row); });
    StackLayout::ItemRule gap;
    gap.spacingAfter = 8;
    // The gap belongs to the item just above the table, which is the caption if there is one and
    // the text field otherwise.
    layout->setRule(label() ? static_cast<QWidget *>(label()) : textField(), gap);
    layout->addWidget(table);
    // Set before fillTable(), which returns at once while there is no table.
    m_tableView = table;
    fillTable();
}

void PZInspectorAdvancedTenFourDateFormatProperty::fillTable()
{
    if (!m_tableView)
        return;
    // Deletes the old items. The table owns its items, and setItem() below hands each new one over
    // to it.
    m_tableView->clearContents();
    m_tableView->setRowCount(int(m_presets.size()));
    for (int row = 0; row < m_presets.size(); ++row) {
        auto *item = new QTableWidgetItem(m_presets[row]);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_tableView->setItem(row, 0, item);
    }
}

void PZInspectorAdvancedTenFourDateFormatProperty::commitText()
{
    userDidChangeValue(textField());
}

void PZInspectorAdvancedTenFourDateFormatProperty::selectPreset(int row)
{
    if (row < 0 || row >= m_presets.size())
        return;
    const QString preset = m_presets[row];
    const QVariant current = reflectedValue();
    // An unset value also converts to an empty string, so without the type test it would pass for
    // an empty preset.
    if (current.metaType().id() == QMetaType::QString && current.toString() == preset)
        return;
    setReflectedValue(preset);
    if (m_tableView)
        m_tableView->clearSelection();
    // The new value is already in place, so this calls the base class's version by name, with the
    // table as sender, where commitText() passes the text field.
    PZInspectorProperty::userDidChangeValue(m_tableView);
}
