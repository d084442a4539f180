/*
 * Displays a formatted sample: updateView passes the reflected format to the sample object and
 * gets back a text and a placeholder, and showText puts one of the two into a label inside a
 * framed box. loadView creates the sample object and the widgets together, and updateView does
 * nothing until both exist. The placeholder and the kind of format may be set earlier; they wait
 * in members until loadView picks them up.
 */
#include "editors/inspectordateformatsampleproperty.h"

#include "editors/dateformatsample.h"
#include "inspector/editorconventions.h"
#include "uikit/stacklayout.h"
#include "uikit/view.h"

#include <QFrame>
#include <QPalette>

namespace {
constexpr int boxHeightWithCaption = 36;
constexpr int boxHeight = 23;
} // namespace

PZInspectorDateFormatSampleProperty::PZInspectorDateFormatSampleProperty(QObject *owner)
    : PZInspectorProperty(owner)
{ }

PZInspectorDateFormatSampleProperty::~PZInspectorDateFormatSampleProperty() = default;

void PZInspectorDateFormatSampleProperty::setPlaceholder(const QString &placeholder)
{
    if (placeholder == m_placeholder)
        return;
    m_placeholder = placeholder;
    // Before loadView there is no sample object to tell; loadView hands over the held text when it
    // makes one.
    if (m_sample)
        m_sample->setPlaceholder(placeholder);
    emit placeholderChanged();
}

void PZInspectorDateFormatSampleProperty::setPreTenFourFormat(bool preTenFourFormat)
{
    if (preTenFourFormat == m_preTenFourFormat)
        return;
    // In this class only loadView acts on the flag, so a later change leaves an existing sample
    // object with the behaviour it was made with.
    m_preTenFourFormat = preTenFourFormat;
    emit preTenFourFormatChanged();
}

void PZInspectorDateFormatSampleProperty::loadView()
{
    m_sample = std::make_unique<PZDateFormatSample>(
        m_preTenFourFormat ? PZDateFormatBehavior::Percent : PZDateFormatBehavior::Pattern);
    m_sample->setPlaceholder(m_placeholder);

    auto *root = new PZView;
    root->setObjectName(QStringLiteral("dateFormatSampleProperty"));
    StackLayout *layout = PZEditorConventions::rootLayout(root);

    auto *box = new QFrame(root);
    box->setFrameShape(QFrame::StyledPanel);
    box->setFrameShadow(QFrame::Sunken);
    auto *boxLayout = new StackLayout(Qt::Vertical, box);
    boxLayout->setMargins(QMarginsF(6, 0, 6, 0));
    auto *field = new QLabel(box);
    field->setObjectName(QStringLiteral("sampleField"));
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The text comes from a format that may contain any literal characters. As plain text,
    // something like "<b>" is shown as typed, where the label's default mode could take it for
    // markup.
    field->setTextFormat(Qt::PlainText);
    field->setTextInteractionFlags(Qt::NoTextInteraction);
    field->setWordWrap(false);
    PZEditorConventions::applySmallControlSize(field);
    PZEditorConventions::stretchHorizontally(field, true);
    boxLayout->addWidget(field);
    StackLayout::ItemRule fills;
    fills.huggingPriority = 1;
    boxLayout->setRule(field, fills);
    PZEditorConventions::stretchHorizontally(box, true);
    layout->addWidget(box);
    m_box = box;
    m_textField = field;

    m_label = PZEditorConventions::captionLabel(title(), true);
    PZEditorConventions::addCaption(layout, m_label);
    // The caption may be null, which is why it is tested here: the box is 36 high with a caption
    // and 23 without one.
    box->setFixedHeight(m_label ? boxHeightWithCaption : boxHeight);
    setView(root);
}

QWidget *PZInspectorDateFormatSampleProperty::captionView() const
{
    return m_label;
}

QList<QWidget *> PZInspectorDateFormatSampleProperty::enabledControls() const
{
    return { m_textField };
}

QWidget *PZInspectorDateFormatSampleProperty::viewForBaselineAlignment()
{
    // Falls back to the whole view while there is no label. The cast gives both branches the same
    // type.
    return m_textField ? static_cast<QWidget *>(m_textField) : view();
}

void PZInspectorDateFormatSampleProperty::updateView()
{
    if (!m_textField || !m_sample)
        return;
    const PZDateFormatSample::Display display = m_sample->displayForValue(reflectedValue());
    showText(display.text, display.placeholder);
}

// A label has no placeholder of its own: an empty sample shows the placeholder dimmed.
void PZInspectorDateFormatSampleProperty::showText(const QString &text, const QString &placeholder)
{
    // Recorded even when the text is shown, so shownPlaceholder gives the latest placeholder in
    // either case.
    m_shownPlaceholder = placeholder;
    QPalette palette = m_textField->palette();
    const bool showsPlaceholder = text.isEmpty();
    palette.setColor(QPalette::WindowText,
        showsPlaceholder ? palette.color(QPalette::Disabled, QPalette::WindowText)
                         : m_box->palette().color(QPalette::Active, QPalette::Text));
    m_textField->setPalette(palette);
    m_textField->setText(showsPlaceholder ? placeholder : text);
}
