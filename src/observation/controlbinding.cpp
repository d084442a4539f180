/*
 * Routes a named binding of a widget either to an adaptor object that stands in for it or straight
 * to one of its properties. bindControl() and unbindControl() both ask controlAdaptor(), which
 * reuses the adaptor found among the widget's direct children and otherwise makes one by widget
 * type. No table is kept here: the child object itself is the record.
 */
#include "observation/controlbinding.h"

#include "objectmodel/binding.h"
#include "observation/checkboxadaptor.h"
#include "observation/colorbuttonadaptor.h"
#include "observation/comboboxadaptor.h"
#include "observation/controladaptor.h"
#include "observation/dateeditadaptor.h"
#include "observation/lineeditadaptor.h"
#include "observation/slideradaptor.h"
#include "observation/texteditadaptor.h"

namespace {

// The first match decides. The colour button is recognised by adapts() rather than by a cast, and
// is tried last.
ControlAdaptor *makeAdaptor(QWidget *control)
{
    if (auto *checkBox = qobject_cast<QCheckBox *>(control))
        return new CheckBoxAdaptor(checkBox);
    if (auto *lineEdit = qobject_cast<QLineEdit *>(control))
        return new LineEditAdaptor(lineEdit);
    if (auto *textEdit = qobject_cast<QPlainTextEdit *>(control))
        return new TextEditAdaptor(textEdit);
    if (auto *comboBox = qobject_cast<QComboBox *>(control))
        return new ComboBoxAdaptor(comboBox);
    if (auto *slider = qobject_cast<QAbstractSlider *>(control))
        return new SliderAdaptor(slider);
    if (auto *dateEdit = qobject_cast<QDateTimeEdit *>(control))
        return new DateEditAdaptor(dateEdit);
    if (ColorButtonAdaptor::adapts(control))
        return new ColorButtonAdaptor(control);
    return nullptr;
}

QString directKey(const QString &binding)
{
    return binding == ControlAdaptor::Binding::title ? QStringLiteral("text") : binding;
}

} // namespace

ControlAdaptor *controlAdaptor(QWidget *control)
{
    if (!control)
        return nullptr;
    // Reusing the child keeps one adaptor per control, so a later unbind reaches the object that
    // the bind used.
    if (auto *adaptor = control->findChild<ControlAdaptor *>(QString(), Qt::FindDirectChildrenOnly))
        return adaptor;
    return makeAdaptor(control);
}

void bindControl(QWidget *control, const QString &binding, QObject *target, const QString &keyPath,
    const QVariantMap &options)
{
    if (ControlAdaptor *adaptor = controlAdaptor(control))
        platform::bind(adaptor, binding, target, keyPath, options);
    else
        platform::bind(control, directKey(binding), target, keyPath, options);
}

void unbindControl(QWidget *control, const QString &binding)
{
    // Must make the same choice as bindControl(), including the directKey() translation, or the
    // unbind would name another object or key.
    if (ControlAdaptor *adaptor = controlAdaptor(control))
        platform::unbind(adaptor, binding);
    else
        platform::unbind(control, directKey(binding));
}
