#include "editors/inspectoradvancedtenfourdateformatproperty.h"

#include "editors/dateformatpresets.h"
#include "inspector/editorconventions.h"
#include "platform/guardedcall.h"
#include "platform/value.h"
#include "uikit/stacklayout.h"
#include "uikit/view.h"

#include <QHeaderView>
#include <QKeyEvent>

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

PZInspectorAdvancedTenFourDateFormatProperty::PZInspectorAdvancedTenFourDateFormatProperty(
    QObject *owner)
    : PZInspectorAdvancedTenFourDateFormatProperty(owner, PZDateFormatBehavior::Pattern)
{ }

PZInspectorAdvancedTenFourDateFormatProperty::PZInspectorAdvancedTenFourDateFormatProperty(
    QObject *owner, PZDateFormatBehavior behavior)
    : PZInspectorProperty(owner)
    , m_presets(presetsOf(behavior))
{ }

PZInspectorAdvancedTenFourDateFormatProperty::~PZInspectorAdvancedTenFourDateFormatProperty()
    = default;

void PZInspectorAdvancedTenFourDateFormatProperty::setPlaceholder(const QString &placeholder)
{
    if (placeholder == m_placeholder)
        return;
    m_placeholder = placeholder;
    emit placeholderChanged();
}

void PZInspectorAdvancedTenFourDateFormatProperty::setPresets(const QStringList &presets)
{
    if (presets == m_presets)
        return;
    m_presets = presets;
    fillTable();
    emit presetsChanged();
}

void PZInspectorAdvancedTenFourDateFormatProperty::loadView()
{
    auto *root = new PZView;
    root->setObjectName(QStringLiteral("advancedDateFormatProperty"));
    StackLayout *layout = PZEditorConventions::rootLayout(root);

    auto *field = new PZGrowingTextField(root);
    field->setAlignment(Qt::AlignLeft);
    field->setTabChangesFocus(true);
    field->setAcceptRichText(false);
    PZEditorConventions::applySmallControlSize(field);
    PZEditorConventions::stretchHorizontally(field, true);
    filterEventsOf(field, field);
    layout->addWidget(field);
    m_textField = field;
    m_label = PZEditorConventions::captionLabel(title(), true);
    PZEditorConventions::addCaption(layout, m_label);

    auto *table = new QTableWidget(root);
    table->setObjectName(QStringLiteral("presetTable"));
    table->setColumnCount(1);
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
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
    QObject::connect(table, &QTableWidget::cellClicked, this, [this](int row, int) {
        platform::guardedCall("date-format preset click", [&] { selectPreset(row); });
    });
    // The presets 8 points under the field and its caption.
    StackLayout::ItemRule gap;
    gap.spacingAfter = 8;
    layout->setRule(m_label ? static_cast<QWidget *>(m_label) : field, gap);
    layout->addWidget(table);
    m_tableView = table;
    fillTable();
    setView(root);
}

void PZInspectorAdvancedTenFourDateFormatProperty::fillTable()
{
    if (!m_tableView)
        return;
    m_tableView->clearContents();
    m_tableView->setRowCount(int(m_presets.size()));
    for (int row = 0; row < m_presets.size(); ++row) {
        auto *item = new QTableWidgetItem(m_presets[row]);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_tableView->setItem(row, 0, item);
    }
}

QWidget *PZInspectorAdvancedTenFourDateFormatProperty::captionView() const
{
    return m_label;
}

QList<QWidget *> PZInspectorAdvancedTenFourDateFormatProperty::enabledControls() const
{
    return { m_textField };
}

QWidget *PZInspectorAdvancedTenFourDateFormatProperty::viewForBaselineAlignment()
{
    return m_textField ? static_cast<QWidget *>(m_textField) : view();
}

void PZInspectorAdvancedTenFourDateFormatProperty::updateView()
{
    if (!m_textField)
        return;
    const QVariant value = reflectedValue();
    const bool marker = platform::isMarker(value);
    m_textField->setPlaceholderText(PZEditorConventions::placeholderForValue(value, m_placeholder));
    const QString text
        = value.metaType().id() == QMetaType::QString && !marker ? value.toString() : QString();
    if (text != m_textField->toPlainText())
        m_textField->setPlainText(text);
    m_textField->setReadOnly(marker);
    m_textField->updateGeometry();
    m_textField->invalidateBaselineOffsetFromBottom();
}

void PZInspectorAdvancedTenFourDateFormatProperty::commitText()
{
    if (!m_textField || m_textField->isReadOnly())
        return;
    const QVariant current = reflectedValue();
    const QString text = m_textField->toPlainText();
    // An emptied field over nil has nothing to write.
    if (platform::isMarker(current) || (text.isEmpty() && platform::isNilOrNull(current)))
        return;
    if (current.metaType().id() == QMetaType::QString && current.toString() == text)
        return;
    setReflectedValue(text);
    PZInspectorProperty::userDidChangeValue(m_textField);
}

void PZInspectorAdvancedTenFourDateFormatProperty::selectPreset(int row)
{
    if (row < 0 || row >= m_presets.size())
        return;
    const QString preset = m_presets[row];
    const QVariant current = reflectedValue();
    if (current.metaType().id() == QMetaType::QString && current.toString() == preset)
        return;
    setReflectedValue(preset);
    if (m_tableView)
        m_tableView->clearSelection();
    PZInspectorProperty::userDidChangeValue(m_tableView);
}

bool PZInspectorAdvancedTenFourDateFormatProperty::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textField && !m_textField->isReadOnly()) {
        const auto commit = [this] {
            platform::guardedCall("date-format text commit", [this] { commitText(); });
        };
        if (event->type() == QEvent::FocusOut) {
            commit();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                commit();
                return true;
            }
        }
    }
    return PZInspectorProperty::eventFilter(watched, event);
}
