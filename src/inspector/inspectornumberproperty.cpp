#include "inspector/inspectornumberproperty.h"

#include "inspector/editorconventions.h"
#include "inspector/fieldundohandoff.h"
#include "objectmodel/keyvaluecoding.h"
#include "observation/unitnumberformatter.h"
#include "platform/assertion.h"
#include "platform/connectentry.h"
#include "platform/guardedcall.h"
#include "platform/value.h"
#include "uikit/checkbox.h"
#include "uikit/stacklayout.h"
#include "uikit/stackview.h"
#include "uikit/stepper.h"
#include "uikit/valuecontrol.h"
#include "uikit/view.h"

#include <QApplication>
#include <QCheckBox>
#include <QDial>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSlider>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Positions of a slider between its minimum and maximum.
constexpr int sliderSteps = 1000;

// A whole number as an integer, anything else as a double.
QVariant numberValue(double number)
{
    if (std::trunc(number) == number && std::fabs(number) < 9.0e15)
        return QVariant(qint64(number));
    return QVariant(number);
}

// The owner's number at the key path, or the fixed number, or the fallback.
double limit(const QObject *owner, const QString &keyPath, const QVariant &fixed, double fallback)
{
    if (!keyPath.isEmpty() && owner) {
        const QVariant value = platform::valueForKeyPath(owner, keyPath);
        if (platform::isNumber(value))
            return platform::doubleValue(value);
    }
    return platform::isNumber(fixed) ? platform::doubleValue(fixed) : fallback;
}

// The decimals of a number in its shortest exact form (0.14: 2, 3: 0).
int decimalsOf(double number)
{
    const QString text = QString::number(number, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(u'.');
    return point < 0 ? 0 : int(text.size() - point - 1);
}

// A step's result in the decimals of the value stepped and of the increment: sums of binary
// fractions err in the last place (0.14 + 1 is 1.1400000000000001), and a target holding two
// decimals would take that for a number it cannot hold.
double steppedNumber(double stepped, double from, double increment)
{
    // Past this many decimals a double holds no exact decimal to round to.
    constexpr int mostDecimals = 15;
    const int decimals = std::max(decimalsOf(from), decimalsOf(increment));
    if (!std::isfinite(stepped) || decimals > mostDecimals)
        return stepped;
    return QString::number(stepped, 'f', decimals).toDouble();
}

// A control's width in its row: its preferred width within its own limits.
int laidOutWidth(const QWidget *control)
{
    return std::clamp(
        control->sizeHint().width(), control->minimumWidth(), control->maximumWidth());
}

} // namespace

PZInspectorNumberProperty::PZInspectorNumberProperty(QObject *owner)
    : PZInspectorProperty(owner)
    , m_increment(qint64(1))
    , m_maximum(std::numeric_limits<double>::max())
    , m_minimum(std::numeric_limits<double>::lowest())
{ }

PZInspectorNumberProperty::~PZInspectorNumberProperty() = default;

double PZInspectorNumberProperty::effectiveMinimum() const
{
    return limit(owner(), m_minimumKeyPath, m_minimum, std::numeric_limits<double>::lowest());
}

double PZInspectorNumberProperty::effectiveMaximum() const
{
    return limit(owner(), m_maximumKeyPath, m_maximum, std::numeric_limits<double>::max());
}

void PZInspectorNumberProperty::loadView()
{
    PZAssert(m_sliderType <= SliderTypeLinear, QStringLiteral("Unexpected case"));
    QWidget *controls = buildControls();
    if (m_nonNilValueTitle.isEmpty()) {
        setView(controls);
        return;
    }
    auto *root = new PZView;
    root->setObjectName(QStringLiteral("numberPropertyWithNilCheckbox"));
    auto *layout = new StackLayout(Qt::Horizontal, root);
    layout->setMargins(QMarginsF(0, 0, 2, 0));
    layout->setStackSpacing(6);
    layout->setEqualSizes(true);
    auto *checkbox = new PZCheckBox(m_nonNilValueTitle, root);
    PZEditorConventions::applySmallControlSize(checkbox);
    PZEditorConventions::stretchHorizontally(checkbox, true);
    platform::connectEntry("number editor nil checkbox", checkbox, &QCheckBox::clicked, this,
        [this, checkbox] { toggleNilValue(checkbox); });
    // Two equal halves; the checkbox's title sits on the field's baseline, right of the number
    // controls.
    controls->setParent(root);
    layout->addWidget(controls);
    layout->addWidget(checkbox);
    StackLayout::ItemRule half;
    half.huggingPriority = 1;
    layout->setRule(controls, half);
    half.crossAtStart = true;
    half.baselineAnchor = m_textField;
    layout->setRule(checkbox, half);
    m_nonNilCheckbox = checkbox;
    setView(root);
}

QWidget *PZInspectorNumberProperty::buildControls()
{
    auto *root = new PZView;
    root->setObjectName(QStringLiteral("numberProperty"));
    auto *layout = new StackLayout(Qt::Horizontal, root);
    layout->setMargins(QMarginsF(2, 2, 2, 2));
    m_formatter = std::make_unique<PZUnitNumberFormatter>(m_formatStyle == FormatStyleDecimal
            ? PZUnitNumberFormatter::DecimalStyle
            : PZUnitNumberFormatter::NoStyle);
    m_formatter->setUnit(m_formatUnit);
    if (m_formatStyle == FormatStyleDecimal)
        m_formatter->setMaximumFractionDigits(2);

    auto *field = new QLineEdit(root);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PZEditorConventions::applySmallControlSize(field);
    PZEditorConventions::stretchHorizontally(field, true);
    platform::connectEntry("number editor commit", field, &QLineEdit::editingFinished, this,
        &PZInspectorNumberProperty::commitText);
    PZFieldUndoHandoff::install(field);
    m_textField = field;
    filterEventsOf(field, field);

    if (m_sliderType != SliderTypeCircular) {
        auto *stepper = new PZStepper(root);
        stepper->setValueWraps(false);
        platform::connectEntry("number editor step", stepper, &PZStepper::activated, this,
            &PZInspectorNumberProperty::stepperDidStep);
        m_stepper = stepper;
    }
    if (m_sliderType == SliderTypeCircular) {
        auto *dial = new PZDial(root);
        dial->setFixedSize(24, 24);
        dial->setWrapping(false);
        m_slider = dial;
    } else if (m_sliderType == SliderTypeLinear) {
        auto *slider = new PZSlider(Qt::Horizontal, root);
        slider->setFixedHeight(20);
        PZEditorConventions::stretchHorizontally(slider, true);
        m_slider = slider;
    }
    if (m_slider) {
        m_slider->setRange(0, sliderSteps);
        PZEditorConventions::applySmallControlSize(m_slider, false);
        platform::connectEntry("number editor slide", m_slider, &QAbstractSlider::valueChanged,
            this, &PZInspectorNumberProperty::sliderDidMove);
    }

    // Columns: [slider] 8 [field] 1 [stepper], or [field] 3 [dial], each at the top; the
    // caption under the field, below the tallest control of the row. The slider and the field
    // share the width the stepper leaves.
    StackLayout::ItemRule stretching;
    stretching.huggingPriority = 1;
    stretching.crossAtStart = true;
    if (m_sliderType == SliderTypeLinear) {
        layout->addWidget(m_slider);
        StackLayout::ItemRule rule = stretching;
        rule.spacingAfter = 8;
        layout->setRule(m_slider, rule);
    }
    QWidget *trailing = m_stepper ? static_cast<QWidget *>(m_stepper.data())
                                  : static_cast<QWidget *>(m_slider.data());
    m_label = PZEditorConventions::captionLabel(title());
    QWidget *fieldColumn = field;
    if (m_label) {
        auto *column = new PZVerticalStackView(root);
        field->setParent(column);
        m_label->setParent(column);
        int rowHeight = field->sizeHint().height();
        for (QWidget *control : { static_cast<QWidget *>(m_slider.data()), trailing }) {
            if (control)
                rowHeight = std::max(rowHeight,
                    std::clamp(control->sizeHint().height(), control->minimumHeight(),
                        control->maximumHeight()));
        }
        StackLayout::ItemRule gap;
        gap.spacingAfter = rowHeight - field->sizeHint().height();
        column->setRule(field, gap);
        fieldColumn = column;
    }
    layout->addWidget(fieldColumn);
    StackLayout::ItemRule fieldRule = stretching;
    fieldRule.spacingAfter = m_sliderType == SliderTypeCircular ? 3 : 1;
    layout->setRule(fieldColumn, fieldRule);
    layout->addWidget(trailing);
    StackLayout::ItemRule top;
    top.crossAtStart = true;
    layout->setRule(trailing, top);
    return root;
}

QWidget *PZInspectorNumberProperty::captionView() const
{
    return m_label;
}

QStringList PZInspectorNumberProperty::keyPathsForViewUpdate() const
{
    return { enabledKeyPath(), m_minimumKeyPath, m_maximumKeyPath, m_incrementKeyPath, keyPath() };
}

void PZInspectorNumberProperty::editorDidInstall()
{
    if (m_slider) {
        PZAssert(m_minimum.isValid(),
            QStringLiteral("Missing minimum value for number property with slider"));
        PZAssert(m_maximum.isValid(),
            QStringLiteral("Missing maximum value for number property with slider"));
    }
}

QWidget *PZInspectorNumberProperty::viewForBaselineAlignment()
{
    return m_textField ? static_cast<QWidget *>(m_textField) : view();
}

bool PZInspectorNumberProperty::canTileIntoColumnsWithProperty(PZInspectorProperty *property) const
{
    if (m_sliderType == SliderTypeLinear || !m_nonNilValueTitle.isEmpty())
        return false;
    return PZInspectorProperty::canTileIntoColumnsWithProperty(property);
}

bool PZInspectorNumberProperty::canTileIntoColumnsWithWidth(qreal width)
{
    if (!m_textField)
        return false;
    const int field = fieldWidthNeeded();
    if (m_sliderType == SliderTypeNone && m_stepper)
        return width / 2 > field + laidOutWidth(m_stepper) + 5;
    if (m_sliderType == SliderTypeCircular && m_slider)
        return width / 2 > field + laidOutWidth(m_slider) + 7;
    return false;
}

// Room for a number such as "-000.00" with its unit, and for the caption under the field.
int PZInspectorNumberProperty::fieldWidthNeeded() const
{
    const QFontMetrics metrics(m_textField->font());
    const int frame = m_textField->minimumSizeHint().width() - metrics.maxWidth();
    int needed = frame + metrics.horizontalAdvance(QStringLiteral("-000.00") + m_formatUnit);
    if (m_label)
        needed = std::max(needed, m_label->sizeHint().width());
    return needed;
}

QVariant PZInspectorNumberProperty::ownValue() const
{
    return keyPath().isEmpty() || !owner() ? QVariant()
                                           : platform::valueForKeyPath(owner(), keyPath());
}

bool PZInspectorNumberProperty::showsText() const
{
    return m_textField && m_formatter;
}

void PZInspectorNumberProperty::updateView()
{
    if (!showsText())
        return;
    const UpdateGuard guard = updateGuard();
    const QVariant value = reflectedValue();
    const bool enabled = PZEditorConventions::enabledState(this);
    const bool marker = platform::isMarker(value);
    const bool nil = platform::isNilOrNull(value);

    m_textField->setPlaceholderText(PZEditorConventions::placeholderForValue(value, m_placeholder));
    QString text;
    m_shownNumber = !marker && platform::isNumber(value) ? value : QVariant();
    if (!marker && !nil)
        text = m_shownNumber.isValid() ? fittedText(value) : value.toString();
    m_textField->setText(text);
    m_shownText = text;
    m_textField->setReadOnly(
        marker && !platform::isMarker(value, platform::MarkerKind::MultipleValues));
    m_textField->setEnabled(enabled);

    // Stepper and slider work on the owner's own value, never transformed.
    const QVariant raw = platform::nilForNull(ownValue());
    const bool steppable = !platform::isMarker(raw) && (!raw.isValid() || platform::isNumber(raw));
    const double number = platform::isNumber(raw) ? platform::doubleValue(raw) : 0;
    const double minimum = effectiveMinimum();
    const double maximum = effectiveMaximum();
    if (m_stepper) {
        m_stepper->setMinimum(minimum);
        m_stepper->setMaximum(maximum);
        m_stepper->setIncrement(limit(owner(), m_incrementKeyPath, m_increment, 1));
        m_stepper->setValue(number);
        m_stepper->setEnabled(enabled && steppable);
    }
    if (m_slider) {
        m_slider->setValue(sliderPositionForValue(number));
        m_slider->setEnabled(enabled && steppable && std::isfinite(maximum - minimum));
    }

    if (m_nonNilCheckbox) {
        if (platform::isMarker(value, platform::MarkerKind::MultipleValues)) {
            m_nonNilCheckbox->setCheckState(Qt::PartiallyChecked);
        } else {
            m_nonNilCheckbox->setTristate(false);
            const bool on = !marker && (m_nilValueControlIsOffWhenNil ? !nil : nil);
            m_nonNilCheckbox->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
    }
}

// The number as the field shows it whole: in the formatter's form where that fits, else in
// exponent notation with as many significant digits as fit (one at least). A number wider than
// its field would show a part of its digits, which reads as another number.
QString PZInspectorNumberProperty::fittedText(const QVariant &number) const
{
    const QString plain = m_formatter->stringForObjectValue(number);
    // A field not shown has no width yet: it is fitted when it shows.
    if (!m_textField->isVisible())
        return plain;
    const QFontMetrics metrics(m_textField->font());
    const QMargins margins = m_textField->textMargins();
    const int frame = m_textField->hasFrame()
        ? m_textField->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_textField)
        : 0;
    // The line edit keeps two pixels on either side of its text.
    const int room
        = m_textField->contentsRect().width() - 2 * frame - 4 - margins.left() - margins.right();
    const auto fits = [&](const QString &text) { return metrics.horizontalAdvance(text) <= room; };
    if (fits(plain))
        return plain;
    QString fitted = m_formatter->scientificStringForObjectValue(number, 1);
    if (fitted.isEmpty())
        return plain;
    for (int digits = 2; digits <= 17; ++digits) {
        const QString text = m_formatter->scientificStringForObjectValue(number, digits);
        if (!fits(text))
            break;
        fitted = text;
    }
    return fitted;
}

// A field shown or resized shows its number fitted again, unless the user has typed in it: a
// field that merely has the focus (left there after an edit) is fitted too.
bool PZInspectorNumberProperty::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textField && (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        && showsText() && m_shownNumber.isValid() && !m_textField->isModified()) {
        platform::isolatedCall("number editor refit", [this] {
            const QString text = fittedText(m_shownNumber);
            if (text == m_shownText)
                return;
            m_textField->setText(text);
            // A focused field, given its text within its resize, repaints only around its
            // cursor: the rest would show the old text.
            m_textField->update();
            m_shownText = text;
        });
    }
    return PZInspectorProperty::eventFilter(watched, event);
}

void PZInspectorNumberProperty::commitText()
{
    if (!showsText())
        return;
    // Only what was typed is written: a field merely passed through, or confirmed untouched,
    // shows the value in its format (a fraction rounded to a whole number, say) and must not
    // write that back.
    if (!m_textField->isModified()) {
        updateView();
        return;
    }
    const QVariant current = reflectedValue();
    const QString text = m_textField->text();
    // Only a changed text is written: the shown text may have fewer fraction digits than the
    // value, which must not come back rounded. A field showing a marker holds no number of its
    // own, so emptying it writes nothing either.
    if (text == m_shownText || (platform::isMarker(current) && text.trimmed().isEmpty())) {
        updateView();
        return;
    }
    QVariant number;
    if (!m_formatter->getObjectValue(&number, text, nullptr)) {
        QApplication::beep();
        updateView();
        return;
    }
    if (!number.isValid()) {
        // An emptied field means nil where nil has a meaning of its own (a placeholder shows
        // it, or a nil checkbox switches to it); elsewhere it is refused.
        const bool nilAllowed = !m_placeholder.isEmpty() || !m_nonNilValueTitle.isEmpty();
        if (!platform::isNilOrNull(current) && nilAllowed) {
            PZEditorConventions::writeNilValue(this);
            PZInspectorProperty::userDidChangeValue(m_textField);
        } else if (!nilAllowed) {
            QApplication::beep();
        }
        updateView();
        return;
    }
    writeNumber(number, m_textField, true);
}

void PZInspectorNumberProperty::writeNumber(
    const QVariant &number, QObject *sender, bool transformed)
{
    double value = platform::doubleValue(number);
    // The limits bound the stepper and the slider only: a typed number is written as typed, and
    // a target that cannot take it refuses the edit as it refuses any other.
    const double minimum = effectiveMinimum();
    const double maximum = effectiveMaximum();
    if (!transformed && minimum <= maximum)
        value = std::clamp(value, minimum, maximum);
    if (m_formatStyle == FormatStyleInteger)
        value = std::round(value);
    const QVariant written = numberValue(value);
    if (transformed) {
        if (platform::isEqual(written, reflectedValue())) {
            updateView();
            return;
        }
        setReflectedValue(written);
    } else {
        if (keyPath().isEmpty() || !owner())
            return;
        const QVariant current = ownValue();
        if (platform::isMarker(current) || platform::isEqual(written, current))
            return;
        performEdit([&] { platform::setValueForKeyPath(owner(), written, keyPath()); });
    }
    PZInspectorProperty::userDidChangeValue(sender);
    updateView();
}

void PZInspectorNumberProperty::stepperDidStep()
{
    if (isUpdatingValues() || !m_stepper)
        return;
    const QVariant from = ownValue();
    const double stepped = m_stepper->value();
    writeNumber(
        steppedNumber(stepped, platform::isNumber(from) ? platform::doubleValue(from) : stepped,
            m_stepper->increment()),
        m_stepper, false);
}

void PZInspectorNumberProperty::sliderDidMove(int position)
{
    if (isUpdatingValues() || !m_slider)
        return;
    writeNumber(sliderValueForPosition(position), m_slider, false);
}

double PZInspectorNumberProperty::sliderValueForPosition(int position) const
{
    const double minimum = effectiveMinimum();
    const double maximum = effectiveMaximum();
    return minimum + (maximum - minimum) * position / sliderSteps;
}

int PZInspectorNumberProperty::sliderPositionForValue(double value) const
{
    const double minimum = effectiveMinimum();
    const double span = effectiveMaximum() - minimum;
    if (!std::isfinite(span) || span <= 0 || std::isnan(value))
        return 0;
    return int(std::lround(std::clamp((value - minimum) / span, 0.0, 1.0) * sliderSteps));
}

void PZInspectorNumberProperty::toggleNilValue(QAbstractButton *sender)
{
    auto *checkbox = qobject_cast<QCheckBox *>(sender);
    if (!checkbox)
        return;
    if (checkbox->checkState() == Qt::PartiallyChecked)
        checkbox->setCheckState(Qt::Checked);
    checkbox->setTristate(false);
    const bool on = checkbox->checkState() == Qt::Checked;
    if (on == m_nilValueControlIsOffWhenNil)
        writeNonNilValues();
    else
        PZEditorConventions::writeNilValue(this);
    PZInspectorProperty::userDidChangeValue(sender);
}

void PZInspectorNumberProperty::writeNonNilValues()
{
    if (keyPath().isEmpty() || m_nonNilValueKeyPath.isEmpty() || !owner())
        return;
    const bool sameSelection = keyPathHasControllerSelectionPrefix(keyPath())
        && keyPathHasControllerSelectionPrefix(m_nonNilValueKeyPath)
        && selectionControllerKeyPathFromKeyPath(keyPath())
            == selectionControllerKeyPathFromKeyPath(m_nonNilValueKeyPath);
    if (!sameSelection) {
        setReflectedValue(platform::valueForKeyPath(owner(), m_nonNilValueKeyPath));
        return;
    }
    // Each selected object gets its own value, so that objects whose values differ never
    // receive the multiple-values marker.
    const QString key = keyPathByStripingControllerSelectionPrefix(keyPath());
    const QString source = keyPathByStripingControllerSelectionPrefix(m_nonNilValueKeyPath);
    performEdit([&] {
        for (const QVariant &selected :
            representedObjectsForControllerSelectionKeyPath(keyPath())) {
            QObject *object = platform::objectValue(selected);
            if (!object)
                continue;
            QVariant value = platform::nilForNull(platform::valueForKeyPath(object, source));
            if (valueTransformer() && value.isValid())
                value = valueTransformer()->reverseTransformedValue(value);
            if (value.isValid() && !platform::isMarker(value))
                platform::setValueForKeyPath(object, value, key);
        }
    });
}
