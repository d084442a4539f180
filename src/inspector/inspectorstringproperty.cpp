#include "inspector/inspectorstringproperty.h"

#include "inspector/editorconventions.h"
#include "inspector/fieldundohandoff.h"
#include "platform/attributedstrings.h"
#include "platform/guardedcall.h"
#include "platform/peertext.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "uikit/growingtextfield.h"
#include "uikit/stacklayout.h"
#include "uikit/view.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTextDocument>

#include <algorithm>
#include <climits>

namespace {

bool isAttributed(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<platform::AttributedString>();
}

// The text that the field shows for a value: an attributed string shows its characters.
QString textOf(const QVariant &value)
{
    if (isAttributed(value))
        return value.value<platform::AttributedString>().string;
    return value.toString();
}

// What an object with the value gets for the typed text: an attributed string keeps its
// attributes around the change, anything else becomes the plain text.
QVariant valueWithText(const QVariant &value, const QString &text)
{
    if (!isAttributed(value))
        return text;
    return QVariant::fromValue(
        platform::attributedstrings::withText(value.value<platform::AttributedString>(), text));
}

} // namespace

PZInspectorStringProperty::PZInspectorStringProperty(QObject *owner)
    : PZInspectorProperty(owner)
{ }

PZInspectorStringProperty::~PZInspectorStringProperty() = default;

void PZInspectorStringProperty::setAllowsNilValues(bool allows)
{
    if (allows == m_allowsNilValues)
        return;
    m_allowsNilValues = allows;
    emit allowsNilValuesChanged();
}

void PZInspectorStringProperty::setEditable(bool editable)
{
    if (editable == m_editable)
        return;
    m_editable = editable;
    emit editableChanged();
}

void PZInspectorStringProperty::setPlaceholder(const QString &placeholder)
{
    if (placeholder == m_placeholder)
        return;
    m_placeholder = placeholder;
    emit placeholderChanged();
}

void PZInspectorStringProperty::loadView()
{
    auto *root = new PZView;
    root->setObjectName(QStringLiteral("stringProperty"));
    StackLayout *layout = PZEditorConventions::rootLayout(root);
    auto *field = new PZGrowingTextField(root);
    field->setAlignment(Qt::AlignLeft);
    field->setTabChangesFocus(true);
    field->setAcceptRichText(false);
    PZEditorConventions::applySmallControlSize(field);
    PZEditorConventions::stretchHorizontally(field, true);
    if (!m_editable) {
        field->setReadOnly(true);
        field->setFrameStyle(QFrame::NoFrame);
        field->viewport()->setAutoFillBackground(false);
        field->setAttribute(Qt::WA_MacShowFocusRect, false);
        field->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    filterEventsOf(field, field);
    PZFieldUndoHandoff::install(field);
    layout->addWidget(field);
    m_textField = field;
    m_label = PZEditorConventions::captionLabel(title(), true);
    PZEditorConventions::addCaption(layout, m_label);
    setView(root);
}

QWidget *PZInspectorStringProperty::captionView() const
{
    return m_label;
}

QList<QWidget *> PZInspectorStringProperty::enabledControls() const
{
    return { m_textField };
}

QWidget *PZInspectorStringProperty::viewForBaselineAlignment()
{
    return m_textField ? static_cast<QWidget *>(m_textField) : view();
}

void PZInspectorStringProperty::updateView()
{
    if (!m_textField)
        return;
    const QVariant value = reflectedValue();
    const bool marker = platform::isMarker(value);
    m_textField->setPlaceholderText(PZEditorConventions::placeholderForValue(value, m_placeholder));
    const QString whole = marker || platform::isNilOrNull(value) ? QString() : textOf(value);
    // A text longer than a field shows is shown in part, and cannot be edited there.
    QString text = platform::boundedText(whole, platform::ShownFieldLimit);
    const bool cut = whole.size() > platform::ShownFieldLimit;
    // A cluster of more marks than the companion takes from a peer would hold the field for
    // seconds as Qt shapes it: the marks past the bound show as stand-ins.
    const bool broken = platform::attributedstrings::breakLongClusters(&text);
    m_showsPart = cut || broken;
    if (text != m_textField->toPlainText())
        m_textField->setPlainText(text);
    m_textField->document()->setModified(false);
    QStringList notes;
    if (cut)
        notes.append(tr("Too long to edit here: %n characters", nullptr,
            int(std::min<qsizetype>(whole.size(), INT_MAX))));
    if (broken)
        notes.append(tr("Shown with \uFFFD for marks past %1 on one character; not editable "
                        "here.")
                         .arg(platform::attributedstrings::MaxCombiningRun));
    m_textField->setToolTip(notes.join(u'\n'));
    // Over objects that disagree, or none, the field has no text of its own to edit.
    m_textField->setReadOnly(!m_editable || marker || m_showsPart);
    m_textField->updateGeometry();
    m_textField->invalidateBaselineOffsetFromBottom();
}

void PZInspectorStringProperty::userDidChangeValue(QObject *sender)
{
    if (!m_textField)
        return;
    // Only an edit is written: a field merely focused and left (over nil, say, which it shows as
    // empty text) writes nothing.
    if (!m_textField->document()->isModified())
        return;
    const QVariant current = reflectedValue();
    const QString text = PZEditorConventions::typedText(m_textField->toPlainText());
    // A field showing a marker holds no value of its own and writes nothing; one showing a part
    // of the value would write that part.
    if (platform::isMarker(current) || m_showsPart)
        return;
    const bool writesNil = text.isEmpty() && m_allowsNilValues;
    if (writesNil ? platform::isNilOrNull(current)
                  : !platform::isNilOrNull(current) && textOf(current) == text)
        return;
    if (writesNil) {
        PZEditorConventions::writeNilValue(this);
    } else if (isAttributed(current)) {
        // Rich text is compared and changed by its characters: each object keeps its own
        // attributes, and one whose text already reads so is not written.
        updateReflectedValues([&text](const QVariant &old) { return valueWithText(old, text); });
    } else {
        setReflectedValue(text);
    }
    m_textField->document()->setModified(false);
    // The typing that led to the value is done with: undoing it now is the window's Undo,
    // which takes the value back where it was written.
    m_textField->document()->clearUndoRedoStacks();
    PZInspectorProperty::userDidChangeValue(sender);
}

bool PZInspectorStringProperty::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textField && !m_textField->isReadOnly()) {
        const auto commit = [this] {
            platform::isolatedCall(
                "string editor commit", [this] { userDidChangeValue(m_textField); });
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
