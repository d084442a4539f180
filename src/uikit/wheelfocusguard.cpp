#include "uikit/wheelfocusguard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace {

// The controls whose value the wheel changes.
bool takesValueFromWheel(const QWidget *widget)
{
    return qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const QAbstractSlider *>(widget);
}

} // namespace

PZWheelFocusGuard::PZWheelFocusGuard(QWidget *control)
    : QObject(control)
    , m_control(control)
{
    if (control->focusPolicy() == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(this);
}

void PZWheelFocusGuard::guardValueControls(QWidget *view)
{
    if (!view)
        return;
    QList<QWidget *> widgets = view->findChildren<QWidget *>();
    widgets.prepend(view);
    for (QWidget *widget : std::as_const(widgets)) {
        if (takesValueFromWheel(widget)
            && !widget->findChild<PZWheelFocusGuard *>(QString(), Qt::FindDirectChildrenOnly))
            new PZWheelFocusGuard(widget);
    }
}

// An ignored event that a filter consumed goes on to the parents, as Qt passes on any wheel
// event that a widget leaves unaccepted.
bool PZWheelFocusGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_control || event->type() != QEvent::Wheel || m_control->hasFocus())
        return false;
    event->ignore();
    return true;
}
