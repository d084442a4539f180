/*
 * Implements a text field and a check box that edit one key path across the selected objects.
 * Installing the view starts an observation and fills the view; a later change just marks the
 * editor, and updateView then folds the objects' values into one value or a marker. User input
 * goes the other way, through updateReflectedValues to each object and then userDidChangeValue.
 */
#include "demoeditors.h"

#include "objectmodel/keyvaluecoding.h"
#include "observation/observations.h"
#include "platform/guardedcall.h"
#include "platform/value.h"
#include "uikit/stacklayout.h"

namespace {
// Its address is what counts, not its value: it tags the observations made here so that they can
// be removed without touching others.
const char demoContext = 0;
}

qint64 DemoEditor::updateCount = 0;

DemoEditor::DemoEditor(QObject *owner)
    : PZInspectorProperty(owner)
{ }

DemoEditor::~DemoEditor()
{
    // Covers an editor that is deleted while its view is still installed.
    removeAllObservationsForContext(this, &demoContext);
}

void DemoEditor::viewDidInstall()
{
    PZInspectorProperty::viewDidInstall();
    if (!keyPath().isEmpty() && owner()) {
        addObservationWithObject(
            this, owner(), keyPath(), 0,
            [self = QPointer(this)](PZBlockObservation *, const QVariantMap &) {
                if (self)
                    self->setNeedsUpdateView();
            },
            &demoContext);
    }
    // Shows the current value at once, also when there is no key path or owner and so nothing to
    // observe.
    updateView();
}

void DemoEditor::viewWillUninstall()
{
    PZInspectorProperty::viewWillUninstall();
    removeAllObservationsForContext(this, &demoContext);
}

void DemoTextEditor::loadView()
{
    auto *root = new PZView;
    auto *layout = new StackLayout(Qt::Horizontal, root);
    m_field = new QLineEdit(root);
    layout->adoptChildren();
    StackLayout::ItemRule fill;
    fill.huggingPriority = 1;
    layout->setRule(m_field, fill);
    // The old values are ignored and each object is given the text as a string, even for a number
    // key such as "count".
    connect(m_field, &QLineEdit::editingFinished, this, [this] {
        platform::guardedCall("demo text edit", [&] {
            const QString text = m_field->text();
            updateReflectedValues([&](const QVariant &) { return QVariant(text); });
            userDidChangeValue(m_field);
        });
    });
    setView(root);
}

void DemoTextEditor::updateView()
{
    ++updateCount;
    if (!m_field)
        return;
    const QVariant value = foldedReflectedValue();
    // Has to come before the general marker test, which would match this kind too and show "No
    // Selection".
    if (platform::isMarker(value, platform::MarkerKind::MultipleValues)) {
        m_field->clear();
        m_field->setPlaceholderText(tr("Multiple Values"));
    } else if (platform::isMarker(value)) {
        m_field->clear();
        m_field->setPlaceholderText(tr("No Selection"));
    } else {
        m_field->setPlaceholderText(QString());
        m_field->setText(value.toString());
    }
}

void DemoCheckEditor::loadView()
{
    auto *root = new PZView;
    auto *layout = new StackLayout(Qt::Horizontal, root);
    m_check = new QCheckBox(title(), root);
    layout->adoptChildren();
    // clicked is emitted for the user's clicks but not for setChecked or setCheckState, so
    // updateView can't trigger a write.
    connect(m_check, &QCheckBox::clicked, this, [this](bool checked) {
        platform::guardedCall("demo check edit", [&] {
            // A click on a partially checked box moves it to checked, so a mixed selection becomes
            // true throughout. Leaving tristate on would bring the partial state back in later
            // clicks.
            m_check->setTristate(false);
            updateReflectedValues([&](const QVariant &) { return QVariant(checked); });
            userDidChangeValue(m_check);
        });
    });
    setView(root);
}

void DemoCheckEditor::updateView()
{
    ++updateCount;
    if (!m_check)
        return;
    m_check->setText(title());
    const QVariant value = foldedReflectedValue();
    if (platform::isMarker(value)) {
        m_check->setTristate(true);
        m_check->setCheckState(Qt::PartiallyChecked);
    } else {
        m_check->setTristate(false);
        m_check->setChecked(platform::boolValue(value));
    }
}
