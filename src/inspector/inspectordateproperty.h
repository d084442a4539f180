#pragma once

#include "inspector/inspectorproperty.h"
#include "platform/valuetypes.h"

#include <QDateTime>
#include <QPointer>

#include <QDateTimeEdit>
#include <QLabel>

// Shows and edits a date of the owner, a platform::Date as the wire carries it, in local time.
// Nil and any other kind of value show as an empty field, the selection markers as
// "No Selection" and "Multiple Values"; none of them is ever written. A date the user commits
// (Return, leaving the field, a step) is written to every selected object when it differs from
// the value shown, so under a multiple selection any committed date is written to all. The
// field's enabled state comes from the enabled binding alone.
class PZInspectorDateProperty : public PZInspectorProperty
{
    Q_OBJECT

public:
    explicit PZInspectorDateProperty(QObject *owner);
    ~PZInspectorDateProperty() override;

    QDateTimeEdit *datePicker() const { return m_datePicker; }
    QLabel *label() const { return m_label; }
    // The picker's value, a platform::Date: nil while it shows no date.
    QVariant pickerValue() const;
    // Puts a date into the picker and commits it, as the user does.
    void pickDate(const platform::Date &date);

    void updateView() override;
    void userDidChangeValue(QObject *sender) override;
    QWidget *viewForBaselineAlignment() override;
    qreal baselineOffsetFromView() const override;
    QWidget *captionView() const override;
    QList<QWidget *> enabledControls() const override;

    // The date the picker holds while it shows no date; never written.
    static QDateTime emptyDate();
    // How the picker shows a date.
    static QString displayFormat();

protected:
    void loadView() override;

private:
    void showEmpty(const QString &text);
    static QString blankText();

    QPointer<QDateTimeEdit> m_datePicker;
    QPointer<QLabel> m_label;
};
