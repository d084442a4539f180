/*
 * Connects a QAbstractSlider to the adaptor interface, rounding incoming values to integer
 * positions.
 */
#include "observation/slideradaptor.h"

#include "platform/value.h"

#include <cmath>

namespace {

// Rounds to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int position(const QVariant &value)
{
    return int(std::lround(platform::doubleValue(value)));
}

} // namespace

SliderAdaptor::SliderAdaptor(QAbstractSlider *slider)
    : ControlAdaptor(slider)
    , m_slider(slider)
{
    connect(slider, &QAbstractSlider::valueChanged, this, &ControlAdaptor::valueChanged);
}

QVariant SliderAdaptor::value() const
{
    return m_slider->value();
}

void SliderAdaptor::showValue(const QVariant &value)
{
    if (value.isValid())
        m_slider->setValue(position(value));
}

void SliderAdaptor::showPlaceholder(const QVariant &, const QVariant &placeholder)
{
    // An invalid placeholder leaves the position alone; a valid one moves the slider.
    showValue(placeholder);
}

void SliderAdaptor::showOther(const QString &binding, const QVariant &value)
{
    // Qt pulls the position into the new range: with the slider at 5, a minimum of 10 moves it to
    // 10, given a maximum of at least 10.
    if (binding == QLatin1String("minimum"))
        m_slider->setMinimum(position(value));
    else if (binding == QLatin1String("maximum"))
        m_slider->setMaximum(position(value));
}
