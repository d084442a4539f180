#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

class ControlAdaptor;
class QWidget;

// Binds one binding of a control ("value", "enabled", "hidden", "title", "minimum", "maximum",
// "contentValues") to a key path of a target with the platform's binding options, through the
// adaptor of the control's kind: check box, line edit, plain-text edit, combo box, slider or
// dial, date edit, colour button (a control with a "color" property). Other widgets are bound
// directly by property ("title" as "text"). The binding ends with the control or at
// unbindControl().
//
//     bindControl(checkBox, QStringLiteral("value"), controller,
//                 QStringLiteral("selection.enabled"),
//                 {{platform::MultipleValuesPlaceholderBindingOption, QVariant()}});
void bindControl(QWidget *control, const QString &binding, QObject *target, const QString &keyPath,
    const QVariantMap &options = {});
void unbindControl(QWidget *control, const QString &binding);

// The control's adaptor, made on first use; nullptr for a kind without one.
ControlAdaptor *controlAdaptor(QWidget *control);
