#pragma once

#include "observation/controladaptor.h"

// A colour button is any control with a "color" property whose NOTIFY signal tells of the
// user's choice; the value is that property, passed through as it is so that a colour keeps
// its colour space. A marker shows its placeholder (nil: no colour).
class ColorButtonAdaptor : public ControlAdaptor
{
    Q_OBJECT

public:
    explicit ColorButtonAdaptor(QWidget *button);
    QVariant value() const override;

    // Whether the control has a "color" property to adapt.
    static bool adapts(const QWidget *control);

protected:
    void showValue(const QVariant &value) override;
};
