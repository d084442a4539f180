/*
 * Keeps an editable combo box and a bound value in step, in both directions. loadView builds the
 * box and sends both a pick and the end of typing to userDidChangeValue, which writes the text
 * when it differs from the value. updateView goes the other way: it refreshes the offered names,
 * then shows the value or a placeholder. It holds an update guard meanwhile, and
 * userDidChangeValue does nothing while values are being updated.
 */
#include "inspector/inspectorresourceproperty.h"

#include "inspector/editorconventions.h"
#include "inspector/fieldundohandoff.h"
#include "objectmodel/keyvaluecoding.h"
#include "platform/connectentry.h"
#include "platform/value.h"
#include "uikit/stacklayout.h"
#include "uikit/valuecontrol.h"
#include "uikit/view.h"

#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>

PZInspectorResourceProperty::PZInspectorResourceProperty(QObject *owner)
    : PZInspectorProperty(owner)
{ }

PZInspectorResourceProperty::~PZInspectorResourceProperty() = default;

void PZInspectorResourceProperty::loadView()
{
    auto *root = new PZView;
    root->setObjectName(QStringLiteral("resourceProperty"));
    StackLayout *layout = PZEditorConventions::rootLayout(root, 1, 4);
    auto *box = new PZComboBox(root);
    box->setEditable(true);
    // Without this policy Qt would add typed text to the items on Return, and the items would no
    // longer match m_names.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(4);
    // An editable QComboBox brings its own completer, so these calls depend on setEditable(true)
    // above.
    box->completer()->setCompletionMode(QCompleter::InlineCompletion);
    box->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    PZEditorConventions::applySmallControlSize(box);
    PZEditorConventions::stretchHorizontally(box, true);
    // One action can raise both signals, such as Return on text that matches an item. The
    // comparison in userDidChangeValue makes the second call harmless once the value holds the new
    // name.
    const auto commit = [this, box] { userDidChangeValue(box); };
    platform::connectEntry("resource editor commit", box, &QComboBox::activated, this, commit);
    platform::connectEntry(
        "resource editor commit", box->lineEdit(), &QLineEdit::editingFinished, this, commit);
    PZFieldUndoHandoff::install(box);
    layout->addWidget(box);
    m_comboBox = box;
    m_label = PZEditorConventions::captionLabel(title(), true);
    if (m_label) {
        layout->setMargins(QMarginsF(2, 1, 2, 2));
        layout->setStackSpacing(2);
    }
    PZEditorConventions::addCaption(layout, m_label);
    setView(root);
}

QWidget *PZInspectorResourceProperty::captionView() const
{
    return m_label;
}

QStringList PZInspectorResourceProperty::keyPathsForViewUpdate() const
{
    // The list's path is included so that a change in the offered names also leads to updateView,
    // which rereads them.
    return { enabledKeyPath(), m_resourcesKeyPath, keyPath() };
}

QWidget *PZInspectorResourceProperty::viewForBaselineAlignment()
{
    return m_comboBox ? static_cast<QWidget *>(m_comboBox) : view();
}

void PZInspectorResourceProperty::updateNames()
{
    QStringList names;
    if (!m_resourcesKeyPath.isEmpty() && owner()) {
        const QVariant list = platform::valueForKeyPath(owner(), m_resourcesKeyPath);
        if (!platform::isMarker(list)) {
            for (const QVariant &name : list.toList())
                names.append(name.toString());
        }
    }
    // Order counts in this comparison. Refilling clears the edit text too, so updateView must call
    // this before it sets the text.
    if (names == m_names)
        return;
    m_names = names;
    m_comboBox->clear();
    m_comboBox->addItems(names);
}

void PZInspectorResourceProperty::updateView()
{
    if (!m_comboBox)
        return;
    const UpdateGuard guard = updateGuard();
    updateNames();
    const QVariant value = reflectedValue();
    // These two markers lock the box. Any other marker only empties the text and leaves the box
    // editable, so one name can still be given to objects that disagree.
    const bool noSelection = platform::isMarker(value, platform::MarkerKind::NoSelection)
        || platform::isMarker(value, platform::MarkerKind::NotApplicable);
    const QString text
        = platform::isMarker(value) || platform::isNilOrNull(value) ? QString() : value.toString();
    const QString placeholder = PZEditorConventions::placeholderForValue(value, m_placeholder);
    // The index goes first because setting it replaces the edit text. With the value "logo" and
    // only "icon" offered, findText gives -1, and setEditText still shows "logo".
    m_comboBox->setCurrentIndex(m_comboBox->findText(text));
    m_comboBox->setEditText(text);
    m_comboBox->setPlaceholderText(placeholder);
    m_comboBox->lineEdit()->setPlaceholderText(placeholder);
    m_comboBox->lineEdit()->setModified(false);
    m_comboBox->lineEdit()->setReadOnly(noSelection);
    m_comboBox->setEnabled(!noSelection && PZEditorConventions::enabledState(this));
}

void PZInspectorResourceProperty::userDidChangeValue(QObject *sender)
{
    if (isUpdatingValues() || !m_comboBox)
        return;
    const QVariant current = reflectedValue();
    const QString text = m_comboBox->currentText();
    // A box showing a marker holds no name of its own: only a typed or picked one is written.
    if (platform::isMarker(current) && text.isEmpty())
        return;
    // Empty text stands for no value: clearing a box that held "logo" gives an invalid variant,
    // which differs from the current value and ends in writeNilValue.
    const QVariant name = text.isEmpty() ? QVariant() : QVariant(text);
    if (platform::isEqual(name, current) && name.isValid() == current.isValid())
        return;
    if (name.isValid())
        setReflectedValue(name);
    else
        PZEditorConventions::writeNilValue(this);
    PZInspectorProperty::userDidChangeValue(sender);
}
