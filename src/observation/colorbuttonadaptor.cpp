/*
 * Adapts a control through Qt's property system alone, so it needs no knowledge of the control's
 * class. The constructor forwards the property's change signal to valueChanged().
 */
#include "observation/colorbuttonadaptor.h"

#include <QMetaProperty>

namespace {

QMetaProperty colorProperty(const QWidget *control)
{
    const QMetaObject *meta = control->metaObject();
    const int index = meta->indexOfProperty("color");
    // A missing property comes back as an invalid QMetaProperty, which adapts() tests for.
    return index < 0 ? QMetaProperty() : meta->property(index);
}

} // namespace

ColorButtonAdaptor::ColorButtonAdaptor(QWidget *button)
    : ControlAdaptor(button)
{
    const QMetaProperty property = colorProperty(button);
    if (property.hasNotifySignal()) {
        // The notify signal is known only at run time, so the connection is made between
        // meta-methods, signal to signal.
        const int slot = ControlAdaptor::staticMetaObject.indexOfSignal("valueChanged()");
        connect(
            button, property.notifySignal(), this, ControlAdaptor::staticMetaObject.method(slot));
    }
}

bool ColorButtonAdaptor::adapts(const QWidget *control)
{
    return colorProperty(control).isValid();
}

QVariant ColorButtonAdaptor::value() const
{
    return control() ? control()->property("color") : QVariant();
}

void ColorButtonAdaptor::showValue(const QVariant &value)
{
    control()->setProperty("color", value);
}
