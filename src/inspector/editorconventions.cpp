/*
 * Gives editors their shared look (small fonts, captions, margins, placeholder texts) and their
 * shared wiring to the owner object. The wiring goes through key paths on the owner and does
 * nothing when either is missing, except that bindEnabled() first applies a fixed state.
 * Registrations carry the caller's context, and removeRegistrations() takes the same context to
 * drop them. The helpers hold no state of their own.
 */
#include "inspector/editorconventions.h"

#include "inspector/inspectorlabel.h"
#include "inspector/inspectorproperty.h"
#include "objectmodel/binding.h"
#include "objectmodel/keyvaluecoding.h"
#include "platform/value.h"
#include "uikit/stacklayout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QSizePolicy>

QFont PZEditorConventions::smallControlFont()
{
    QFont font = QApplication::font();
    font.setPointSizeF(PZInspectorLabel::smallControlFontSize());
    return font;
}

void PZEditorConventions::applySmallControlSize(QWidget *control, bool showsText)
{
    // Null controls are accepted here, as in the other helpers that take a control.
    if (!control)
        return;
    if (showsText)
        control->setFont(smallControlFont());
    // Only the macOS style acts on this attribute; the font is left alone for controls that show
    // no text.
    control->setAttribute(Qt::WA_MacSmallSize);
}

void PZEditorConventions::stretchHorizontally(QWidget *control, bool compressible)
{
    if (!control)
        return;
    QSizePolicy policy = control->sizePolicy();
    // Ignored drops the size hint, so a long text cannot keep the control wide; Expanding still
    // takes the hint into account. The vertical policy stays as it was.
    policy.setHorizontalPolicy(compressible ? QSizePolicy::Ignored : QSizePolicy::Expanding);
    control->setSizePolicy(policy);
}

QLabel *PZEditorConventions::captionLabel(const QString &title, bool compressible)
{
    // No title means no label, and addCaption() accepts that null. A label that is made has no
    // parent yet, so the caller owns it until it is placed.
    if (title.isEmpty())
        return nullptr;
    auto *label = new QLabel(title);
    label->setObjectName(QStringLiteral("caption"));
    // Keeps a title with markup characters from being shown as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(smallControlFont());
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setAttribute(Qt::WA_MacSmallSize);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    label->setPalette(palette);
    stretchHorizontally(label, compressible);
    if (compressible)
        label->setMinimumWidth(0);
    return label;
}

StackLayout *PZEditorConventions::rootLayout(QWidget *root, int top, int bottom)
{
    auto *layout = new StackLayout(Qt::Vertical, root);
    layout->setMargins(QMarginsF(2, top, 2, bottom));
    return layout;
}

void PZEditorConventions::addCaption(StackLayout *layout, QLabel *caption)
{
    if (layout && caption)
        layout->addWidget(caption);
}

QString PZEditorConventions::noSelectionText()
{
    return tr("No Selection");
}

QString PZEditorConventions::multipleValuesText()
{
    return tr("Multiple Values");
}

QString PZEditorConventions::typedText(QString text)
{
    // The pair must go first: if "\r" were replaced before it, "a\r\nb" would become "a\n\nb",
    // with an extra empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QChar end :
        { QChar(u'\r'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator) })
        text.replace(end, u'\n');
    return text;
}

// Only the two marker kinds replace the fallback; any other value, nil included, leaves it in
// place.
QString PZEditorConventions::placeholderForValue(const QVariant &value, const QString &fallback)
{
    if (platform::isMarker(value, platform::MarkerKind::NoSelection))
        return noSelectionText();
    if (platform::isMarker(value, platform::MarkerKind::MultipleValues))
        return multipleValuesText();
    return fallback;
}

void PZEditorConventions::bindCaption(
    PZInspectorProperty *editor, QWidget *caption, PZObservationContext context)
{
    // Without a title key path the caption keeps the text it was made with.
    if (!editor || editor->titleKeyPath().isEmpty() || !editor->owner())
        return;
    addBindingWithObject(editor, caption, QStringLiteral("text"), editor->owner(),
        editor->titleKeyPath(), {}, context);
}

void PZEditorConventions::observeForViewUpdate(
    PZInspectorProperty *editor, const QString &keyPath, PZObservationContext context)
{
    if (!editor || keyPath.isEmpty() || !editor->owner())
        return;
    // The observation only marks the view as needing an update; it does not pass the new value
    // along.
    addObservationWithObject(
        editor, editor->owner(), keyPath, 0, &PZInspectorProperty::setNeedsUpdateView, context);
}

void PZEditorConventions::bindEnabled(QObject *registrant, QWidget *control, bool enabled,
    QObject *owner, const QString &enabledKeyPath,
    const std::shared_ptr<platform::ValueTransformer> &transformer, PZObservationContext context)
{
    if (!control)
        return;
    // Set before the binding is added, since setting it afterwards would overwrite a state the
    // binding had applied. Without a key path or an owner this fixed state is the final one.
    control->setEnabled(enabled);
    if (enabledKeyPath.isEmpty() || !owner)
        return;
    QVariantMap options;
    if (transformer)
        options.insert(platform::ValueTransformerBindingOption, QVariant::fromValue(transformer));
    addBindingWithObject(
        registrant, control, QStringLiteral("enabled"), owner, enabledKeyPath, options, context);
}

bool PZEditorConventions::enabledState(const PZInspectorProperty *editor)
{
    if (!editor)
        return false;
    // Mirrors bindEnabled(): the fixed state counts only when there is no key path or no owner.
    if (editor->enabledKeyPath().isEmpty() || !editor->owner())
        return editor->isEnabled();
    const QVariant value = platform::valueForKeyPath(editor->owner(), editor->enabledKeyPath());
    // Tested before the transformer runs, so a transformer is never handed a marker. No selection
    // or multiple values therefore read as disabled.
    if (platform::isMarker(value))
        return false;
    const PZInspectorProperty::Transformer transformer = editor->enabledValueTransformer();
    const QVariant shown = transformer ? transformer->transformedValue(value) : value;
    // Nil is judged after the transformer, which may turn it into a real value. With a negating
    // transformer, an owner value of false is shown as true and the answer is enabled.
    return !platform::isNilOrNull(shown) && platform::boolValue(shown);
}

void PZEditorConventions::writeNilValue(PZInspectorProperty *editor)
{
    if (!editor || editor->keyPath().isEmpty() || !editor->owner())
        return;
    // An invalid variant stands for nil. The reverse transformer may replace it, so what reaches
    // the owner need not be nil.
    QVariant written;
    if (const PZInspectorProperty::Transformer transformer = editor->valueTransformer())
        written = transformer->reverseTransformedValue(written);
    // A marker describes a selection and is not a value to store, so nothing is written.
    if (platform::isMarker(written))
        return;
    // The closure captures locals by reference, so performEdit() has to run it before returning.
    editor->performEdit(
        [&] { platform::setValueForKeyPath(editor->owner(), written, editor->keyPath()); });
}

void PZEditorConventions::removeRegistrations(
    PZInspectorProperty *editor, PZObservationContext context)
{
    // bindCaption() and observeForViewUpdate() register under the editor, which is why it is
    // passed here; bindEnabled() uses whatever registrant it was given.
    removeAllObservationsForContext(editor, context);
}
