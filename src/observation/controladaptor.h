#pragma once

#include "objectmodel/binding.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

// What stands between a control and its bindings: bindControl() binds the adaptor of the
// control, which shows each bound value in the control and announces the user's edits of
// the value through its "value" property (valueChanged), so that the binding writes them back;
// the binding itself ignores what the control reports while a value is being shown.
//
// Every kind of control takes "enabled", "hidden" and "title"; the kinds add "value" and the
// bindings they have ("minimum", "maximum", "contentValues"). A value that is a selection
// marker shows the marker's placeholder as the kind shows placeholders; while nothing is
// selected or the key does not apply, a text control is read-only (ConditionallySetsEditable,
// on unless the option is false) and other controls are disabled (ConditionallySetsEnabled,
// likewise). An adaptor is a child of its control and lives as long as it.
class ControlAdaptor : public QObject, public platform::BindingReceiver
{
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value NOTIFY valueChanged)

public:
    // The bindings every kind of control takes.
    struct Binding
    {
        static constexpr QLatin1StringView value { "value" };
        static constexpr QLatin1StringView enabled { "enabled" };
        static constexpr QLatin1StringView hidden { "hidden" };
        static constexpr QLatin1StringView title { "title" };
    };

    explicit ControlAdaptor(QWidget *control);

    QWidget *control() const { return m_control; }
    // The control's value as it goes back to the bound key path.
    virtual QVariant value() const = 0;

    void receiveBoundValue(const QString &binding, const QVariant &shown, const QVariant &value,
        const QVariantMap &options) override;

Q_SIGNALS:
    void valueChanged();

protected:
    // Shows a value that is no marker.
    virtual void showValue(const QVariant &value) = 0;
    // Shows a marker (for text controls also nil) by its placeholder; by default the
    // placeholder as a value.
    virtual void showPlaceholder(const QVariant &value, const QVariant &placeholder);
    virtual void showTitle(const QVariant &title);
    // Bindings of the kind beyond value, enabled, hidden and title.
    virtual void showOther(const QString &binding, const QVariant &value);
    // Text controls answer true: a marker makes them read-only rather than disabled.
    virtual bool isTextControl() const { return false; }
    virtual void setEditable(bool editable);

private:
    void updateEnabled();

    QPointer<QWidget> m_control;
    bool m_enabledByBinding = true;
    bool m_enabledBySelection = true;
};
