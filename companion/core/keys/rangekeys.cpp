#include "companion/core/keys/keytables.h"

#include "companion/core/base/peerlimits.h"
#include "platform/value.h"

#include <QAbstractSlider>
#include <QDial>
#include <QProgressBar>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace companion::properties {

namespace {

double rangeValue(QObject *object, int which)
{
    // which: 0 minimum, 1 maximum, 2 value, 3 step
    if (auto *slider = qobject_cast<QAbstractSlider *>(object)) {
        const int values[]
            = { slider->minimum(), slider->maximum(), slider->value(), slider->singleStep() };
        return values[which];
    }
    if (auto *spin = qobject_cast<QSpinBox *>(object)) {
        const int values[]
            = { spin->minimum(), spin->maximum(), spin->value(), spin->singleStep() };
        return values[which];
    }
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(object)) {
        const double values[]
            = { spin->minimum(), spin->maximum(), spin->value(), spin->singleStep() };
        return values[which];
    }
    if (auto *bar = qobject_cast<QProgressBar *>(object)) {
        const int values[] = { bar->minimum(), bar->maximum(), bar->value(), 1 };
        return values[which];
    }
    return NAN;
}

// Sets one part of a range (0 minimum, 1 maximum, 2 value, 3 step); false for a part the
// widget does not have.
template <typename Widget, typename Value> bool setRangePart(Widget *widget, int which, Value value)
{
    switch (which) {
    case 0:
        widget->setMinimum(value);
        return true;
    case 1:
        widget->setMaximum(value);
        return true;
    case 2:
        widget->setValue(value);
        return true;
    case 3:
        if constexpr (requires { widget->setSingleStep(value); }) {
            widget->setSingleStep(value);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Slider arithmetic is done in 64 bits: a range of ±2147483647 spans more than an int holds.
qint64 sliderSpan(const QAbstractSlider *slider)
{
    return qint64(slider->maximum()) - qint64(slider->minimum());
}

int tickMarkCount(const QSlider *slider)
{
    const qint64 interval
        = slider->tickInterval() > 0 ? slider->tickInterval() : qMax(1, slider->pageStep());
    return int(std::min<qint64>(sliderSpan(slider) / interval + 1, INT_MAX));
}

// The notches a dial draws: one every notch size (which Qt works out from the dial's size and
// range), ends included; a dial that wraps around draws its two ends as one.
int notchCount(const QDial *dial)
{
    const qint64 size = std::max(dial->notchSize(), 1);
    const qint64 notches = (sliderSpan(dial) + size - 1) / size + (dial->wrapping() ? 0 : 1);
    return int(std::clamp<qint64>(notches, 1, INT_MAX));
}

// A dial shows its notches or not; how many follows its size and range.
bool setNotchCount(QDial *dial, int count)
{
    if (count != 0 && count != notchCount(dial))
        return false;
    dial->setNotchesVisible(count != 0);
    return true;
}

QString tickMarkCountRefusal(const ComponentRef &ref, const QVariant &value)
{
    const auto *dial = as<QDial>(ref);
    int count = 0;
    if (!dial || !toQt(value, &count) || count == 0 || count == notchCount(dial))
        return {};
    return QStringLiteral("another number of notches than the %1 its size and range give")
        .arg(notchCount(dial));
}

// The interval that gives about that many tick marks, never more than the style can paint in
// reasonable time.
void setTickMarkCount(QSlider *slider, qint64 count)
{
    const qint64 span = sliderSpan(slider);
    const qint64 marks = std::clamp<qint64>(count, 1, limits::maxTickMarks);
    qint64 interval = marks > 1 ? span / (marks - 1) : span;
    // A division that rounds down can leave one mark too many.
    if (marks > 1 && span / std::max<qint64>(interval, 1) + 1 > limits::maxTickMarks)
        ++interval;
    slider->setTickInterval(int(std::clamp<qint64>(interval, 1, INT_MAX)));
}

// A new range keeps the slider's tick marks within what can be painted.
void boundTickMarks(QAbstractSlider *object)
{
    auto *slider = qobject_cast<QSlider *>(object);
    if (slider && slider->tickPosition() != QSlider::NoTicks
        && tickMarkCount(slider) > limits::maxTickMarks)
        setTickMarkCount(slider, limits::maxTickMarks);
}

// The number as the widget holds it, where it holds it: a double spin box to its decimals
// (rounded as Qt rounds them), every other range widget in whole numbers; a number that is one
// of those but for the last place's error is that one. Nothing for a number it would round.
std::optional<double> heldNumber(QObject *object, double number)
{
    if (std::abs(number) > INT_MAX)
        return std::nullopt;
    const auto *spin = qobject_cast<QDoubleSpinBox *>(object);
    const double held
        = spin ? QString::number(number, 'f', spin->decimals()).toDouble() : std::round(number);
    if (held != number && !platform::nearlyEqual(held, number))
        return std::nullopt;
    return held;
}

// Whether the widget takes the number as that part of its range as it is: one it would round
// is not, a value lies within the range, a step is not negative (Qt would hold the value to the
// range and ignore the step). A new end of the range is taken, and moves the other end as Qt
// does.
bool rangeTakes(QObject *object, int which, double number)
{
    if (which == 2)
        return number >= rangeValue(object, 0) && number <= rangeValue(object, 1);
    if (which == 3)
        return number >= 0;
    return true;
}

bool setRangeValue(QObject *object, int which, const QVariant &value)
{
    double asked = 0;
    if (!toQt(value, &asked))
        return false;
    const std::optional<double> held = heldNumber(object, asked);
    if (!held || !rangeTakes(object, which, *held))
        return false;
    const double number = *held;
    const int whole = int(number);
    if (auto *slider = qobject_cast<QAbstractSlider *>(object)) {
        if (!setRangePart(slider, which, whole))
            return false;
        boundTickMarks(slider);
        return true;
    }
    if (auto *spin = qobject_cast<QSpinBox *>(object))
        return setRangePart(spin, which, whole);
    if (auto *doubleSpin = qobject_cast<QDoubleSpinBox *>(object))
        return setRangePart(doubleSpin, which, number);
    if (auto *bar = qobject_cast<QProgressBar *>(object))
        return setRangePart(bar, which, whole);
    return false;
}

// Why the widget holds no such number as that part of its range, where that is the number's
// form rather than where it lies: past an int, more decimals than a double spin box shows, a
// fraction for any other widget, a negative step. Empty where the range may take it.
template <int Which> QString rangeRefusal(const ComponentRef &ref, const QVariant &value)
{
    double number = 0;
    if (!toQt(value, &number) || std::isnan(rangeValue(ref.object, Which)))
        return {};
    if (std::abs(number) > INT_MAX)
        return QStringLiteral("numbers past %1").arg(INT_MAX);
    if (!heldNumber(ref.object, number)) {
        const auto *spin = qobject_cast<QDoubleSpinBox *>(ref.object);
        const int decimals = spin ? spin->decimals() : 0;
        if (decimals == 0)
            return QStringLiteral("fractions");
        return decimals == 1 ? QStringLiteral("more than 1 decimal")
                             : QStringLiteral("more than %1 decimals").arg(decimals);
    }
    if (Which == 3 && number < 0)
        return QStringLiteral("a negative step");
    return {};
}

template <int Which> QVariant getRange(const ComponentRef &ref)
{
    const double value = rangeValue(ref.object, Which);
    return std::isnan(value) ? QVariant() : QVariant(value);
}

template <int Which> bool setRange(const ComponentRef &ref, const QVariant &value, const Writing &)
{
    return setRangeValue(ref.object, Which, value);
}

} // namespace

QList<Accessor> rangeKeys()
{
    return {
        // Sliders, steppers and progress bars.
        { "NSSlider", "pzSliderType",
            reader([](QAbstractSlider *object) { return qobject_cast<QDial *>(object) ? 1 : 0; }),
            nullptr },
        { "NSSlider", "minValue", getRange<0>, setRange<0>, false, rangeRefusal<0> },
        { "NSSlider", "maxValue", getRange<1>, setRange<1>, false, rangeRefusal<1> },
        { "NSSlider", "doubleValue", getRange<2>, setRange<2>, false, rangeRefusal<2> },
        { "NSSlider", "numberOfTickMarks",
            reader(
                [](QSlider *slider) {
                    if (slider->tickPosition() == QSlider::NoTicks)
                        return 0;
                    return tickMarkCount(slider);
                },
                [](QDial *dial) { return dial->notchesVisible() ? notchCount(dial) : 0; },
                [](QAbstractSlider *) { return 0; }),
            writer([](QDial *dial, int count) { return setNotchCount(dial, count); },
                [](QSlider *slider, int count) {
                    if (count < 0)
                        return false;
                    if (count == 0) {
                        slider->setTickPosition(QSlider::NoTicks);
                        return true;
                    }
                    if (slider->tickPosition() == QSlider::NoTicks)
                        slider->setTickPosition(QSlider::TicksBelow);
                    setTickMarkCount(slider, count);
                    return true;
                }),
            false, tickMarkCountRefusal },
        { "NSSlider", "tickMarkPosition", reader([](QSlider *slider) {
             return slider->tickPosition() == QSlider::TicksAbove ? 1 : 0;
         }),
            // Below 0, above 1; a slider without tick marks has nowhere to put them.
            writer([](QSlider *slider, int position) {
                if ((position != 0 && position != 1) || slider->tickPosition() == QSlider::NoTicks)
                    return false;
                slider->setTickPosition(position == 1 ? QSlider::TicksAbove : QSlider::TicksBelow);
                return true;
            }) },
        { "NSStepper", "minValue", getRange<0>, setRange<0>, false, rangeRefusal<0> },
        { "NSStepper", "maxValue", getRange<1>, setRange<1>, false, rangeRefusal<1> },
        { "NSStepper", "increment", getRange<3>, setRange<3>, false, rangeRefusal<3> },
        { "NSStepper", "doubleValue", getRange<2>, setRange<2>, false, rangeRefusal<2> },
        { "NSStepper", "valueWraps",
            reader([](QAbstractSpinBox *object) { return object->wrapping(); }),
            writer([](QAbstractSpinBox *object, bool flag) { object->setWrapping(flag); }) },
        { "NSStepper", "autorepeat", reader([](QAbstractSpinBox *) { return true; }), nullptr },
        { "NSProgressIndicator", "style", reader([](QProgressBar *) { return 0; }), nullptr },
        { "NSProgressIndicator", "indeterminate", reader([](QProgressBar *object) {
             return object->minimum() == 0 && object->maximum() == 0;
         }),
            // A bar is indeterminate while its range is 0 to 0; leaving that state gives it
            // 0 to 100.
            writer([](QProgressBar *bar, bool flag) {
                if (flag)
                    bar->setRange(0, 0);
                else if (bar->maximum() == 0)
                    bar->setRange(0, 100);
            }) },
        { "NSProgressIndicator", "minValue", getRange<0>, setRange<0>, false, rangeRefusal<0> },
        { "NSProgressIndicator", "maxValue", getRange<1>, setRange<1>, false, rangeRefusal<1> },
        { "NSProgressIndicator", "doubleValue", getRange<2>, setRange<2>, false, rangeRefusal<2> },
    };
}

} // namespace companion::properties
