#pragma once

#include <QObject>

class QWidget;

// Keeps the mouse wheel from changing a value control (a pop-up, spin box, date picker or
// slider) that the pointer only passes over while a column of controls scrolls: the control
// takes the wheel only while it has keyboard focus, which it gets by a click or Tab, never by
// the wheel. Otherwise the wheel event is left unaccepted, so it goes on to the scroll view
// around the control. Owned by the control it guards, as a child object.
class PZWheelFocusGuard : public QObject
{
    Q_OBJECT

public:
    // Guards the view and every value control in it; a control already guarded stays as it is.
    static void guardValueControls(QWidget *view);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PZWheelFocusGuard(QWidget *control);

    QWidget *m_control;
};
