#pragma once

#include "observation/controladaptor.h"

#include <QAbstractSlider>

// A slider's or dial's value is its integer position, written back as it moves; "minimum" and
// "maximum" bound it. A marker leaves the position where it is.
class SliderAdaptor : public ControlAdaptor
{
    Q_OBJECT

public:
    explicit SliderAdaptor(QAbstractSlider *slider);
    QVariant value() const override;

protected:
    void showValue(const QVariant &value) override;
    void showPlaceholder(const QVariant &value, const QVariant &placeholder) override;
    void showOther(const QString &binding, const QVariant &value) override;

private:
    QAbstractSlider *m_slider;
};
