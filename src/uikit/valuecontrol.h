#pragma once

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDial>
#include <QSlider>
#include <QWheelEvent>

#include <utility>

// A value control of the kit (a pop-up, spin box, date picker, slider or dial) that leaves the
// mouse wheel to the scroll view around it until the user focuses it: it takes focus by a click
// or Tab only, never by the wheel, and while unfocused it leaves a wheel event unaccepted, so
// that Qt passes it on to the parents and a column of controls scrolls under the pointer
// instead of changing whatever control passes beneath it. Every value control of the
// application is made as one of these, where it is made.
template <typename Control> class PZValueControl : public Control
{
public:
    template <typename... Arguments>
    explicit PZValueControl(Arguments &&...arguments)
        : Control(std::forward<Arguments>(arguments)...)
    {
        if (this->focusPolicy() == Qt::WheelFocus)
            this->setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        if (!this->hasFocus()) {
            event->ignore();
            return;
        }
        Control::wheelEvent(event);
    }
};

// Pop-ups and combo boxes alike.
using PZComboBox = PZValueControl<QComboBox>;
using PZDatePicker = PZValueControl<QDateTimeEdit>;
using PZSlider = PZValueControl<QSlider>;
using PZDial = PZValueControl<QDial>;
