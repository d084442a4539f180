/*
 * Edits a date format as tokens in a field, with labelled preset tokens listed under it.
 * updateView splits the format string into tokens, and userDidChangeValue joins the field's tokens
 * back into a string; both compare strings first, so an unchanged format causes neither a refill
 * nor a write. The behavior given to the constructor picks the presets and goes to the one
 * delegate that serves the main field and the preset fields.
 */
#include "editors/inspectorbasicdateformatproperty.h"

#include "editors/dateformatpresets.h"
#include "editors/dateformatsyntax.h"
#include "editors/dateformattokendelegate.h"
#include "editors/viewfactory.h"
#include "inspector/editorconventions.h"
#include "platform/connectentry.h"
#include "platform/value.h"
#include "uikit/growingtokenfield.h"
#include "uikit/stacklayout.h"
#include "uikit/view.h"

#include <QLabel>

namespace {
constexpr int presetFieldWidth = 75;
} // namespace

PZInspectorBasicDateFormatProperty::PZInspectorBasicDateFormatProperty(
    QObject *owner, PZDateFormatBehavior behavior)
    : PZInspectorProperty(owner)
    , m_behavior(behavior)
    , m_delegate(std::make_unique<PZDateFormatTokenDelegate>(behavior))
{ }

PZInspectorBasicDateFormatProperty::~PZInspectorBasicDateFormatProperty() = default;

void PZInspectorBasicDateFormatProperty::setPlaceholder(const QString &placeholder)
{
    if (placeholder == m_placeholder)
        return;
    m_placeholder = placeholder;
    emit placeholderChanged();
}

// Before the view is loaded there is no field, and the list is empty.
PZTokenList PZInspectorBasicDateFormatProperty::tokens() const
{
    return m_tokenField ? m_tokenField->tokens() : PZTokenList();
}

// The guarded pointers are copied without a check, so an entry is null if its field has been
// destroyed.
QList<PZTokenField *> PZInspectorBasicDateFormatProperty::presetFields() const
{
    QList<PZTokenField *> fields;
    for (const QPointer<PZTokenField> &field : m_presetFields)
        fields.append(field);
    return fields;
}

QList<QLabel *> PZInspectorBasicDateFormatProperty::presetLabels() const
{
    QList<QLabel *> labels;
    for (const QPointer<QLabel> &label : m_presetLabels)
        labels.append(label);
    return labels;
}

void PZInspectorBasicDateFormatProperty::loadView()
{
    auto *root = new PZView;
    root->setObjectName(QStringLiteral("basicDateFormatProperty"));

    PZGrowingTokenField *field = PZViewFactory::newTokenField();
    field->setObjectName(QStringLiteral("tokenField"));
    field->setParent(root);
    m_delegate->setTokenField(field);
    // The end of an edit goes to the override at the end of the class, which decides whether there
    // is anything to write.
    platform::connectEntry("date-format editor commit", field, &PZTokenField::editingFinished, this,
        [this, field] { userDidChangeValue(field); });
    m_tokenField = field;

    // Under the field, one row per preset: its token in a column of fixed width, its label
    // taking the rest, both centred on the row.
    int row = 0;
    for (const PZDateFormatTokenPreset &preset : PZDateFormatTokenPresets(m_behavior)) {
        // Two digits counted from 1, so the first row holds presetTokenField01 and presetLabel01.
        const QString number = QString::number(++row).rightJustified(2, QLatin1Char('0'));
        auto *presetRow = new PZView(root);
        PZTokenField *presetField = PZViewFactory::newNoneditableTokenField();
        presetField->setObjectName(QStringLiteral("presetTokenField") + number);
        presetField->setParent(presetRow);
        presetField->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_delegate->addPresetField(presetField);
        presetField->setTokens({ PZToken(QString(preset.token)) });
        QLabel *label = PZViewFactory::newLeftAlignedLabel();
        label->setObjectName(QStringLiteral("presetLabel") + number);
        label->setParent(presetRow);
        label->setText(QCoreApplication::translate("PZDateFormatPreset", preset.label));
        auto *rowLayout = new StackLayout(Qt::Horizontal, presetRow);
        rowLayout->setMargins(QMarginsF(5, 0, 5, 0));
        rowLayout->setStackSpacing(8);
        rowLayout->adoptChildren();
        // The heights come from size hints, which is why the token and the label text are set
        // before this point.
        StackLayout::ItemRule token;
        token.length = presetFieldWidth;
        token.crossLength = presetField->sizeHint().height();
        rowLayout->setRule(presetField, token);
        StackLayout::ItemRule text;
        text.huggingPriority = 1;
        text.crossLength = label->sizeHint().height();
        rowLayout->setRule(label, text);
        m_presetFields.append(presetField);
        m_presetLabels.append(label);
    }

    auto *layout = new StackLayout(Qt::Vertical, root);
    layout->setMargins(QMarginsF(2, 2, 2, 6));
    layout->setStackSpacing(8);
    layout->adoptChildren();
    setView(root);
}

// The preset fields are not listed, as they show fixed tokens and not the value.
QList<QWidget *> PZInspectorBasicDateFormatProperty::enabledControls() const
{
    return { m_tokenField };
}

// Before the field exists, the whole view stands in for it.
QWidget *PZInspectorBasicDateFormatProperty::viewForBaselineAlignment()
{
    return m_tokenField ? static_cast<QWidget *>(m_tokenField) : view();
}

void PZInspectorBasicDateFormatProperty::updateView()
{
    if (!m_tokenField)
        return;
    const QVariant value = reflectedValue();
    m_tokenField->setPlaceholderText(
        PZEditorConventions::placeholderForValue(value, m_placeholder));
    // A value that is no string (a marker, nil, a number from a confused peer) shows no tokens.
    const QString format
        = value.metaType().id() == QMetaType::QString ? value.toString() : QString();
    // Comparing strings leaves the tokens alone when the field already spells the format. A marker
    // counts as an empty format here, so it clears a field that still shows an earlier one.
    if (format != PZDateFormatSyntax::dateFormatFromTokens(m_tokenField->tokens()))
        m_tokenField->setTokens(m_delegate->syntax().tokensForString(format));
    // New tokens can change the field's size and baseline, so the layout is told to ask for both
    // again.
    m_tokenField->updateGeometry();
    m_tokenField->invalidateBaselineOffsetFromBottom();
}

// Clearing the field over a real string is a change and is written: yyyy becomes an empty string.
// Tokens entered over a marker are written too, replacing the differing formats.
void PZInspectorBasicDateFormatProperty::userDidChangeValue(QObject *sender)
{
    if (!m_tokenField)
        return;
    const QVariant current = reflectedValue();
    const QString format = PZDateFormatSyntax::dateFormatFromTokens(m_tokenField->tokens());
    // An empty field over a marker or nil holds nothing the user gave: writing it would wipe
    // the formats of objects that merely disagree.
    if (format.isEmpty() && (platform::isMarker(current) || platform::isNilOrNull(current)))
        return;
    // An edit that ends with the same format stops here, without a write or a report to the base
    // class. The type check keeps a number from passing for its text: over the number 5, a typed 5
    // is still written, as a string.
    if (current.metaType().id() == QMetaType::QString && current.toString() == format)
        return;
    setReflectedValue(format);
    PZInspectorProperty::userDidChangeValue(sender);
}
