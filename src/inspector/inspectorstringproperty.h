#pragma once

#include "inspector/inspectorproperty.h"
#include "uikit/growingtextfield.h"

#include <QLabel>
#include <QPointer>

// A text value in a growing text field that wraps and grows with its text, or, not editable,
// in a selectable label. Return and leaving the field write the text once; an empty field
// writes an empty text or nil. The selection markers show as the emptied field's placeholder,
// and while one shows the field is read-only: over objects that disagree there is no text to
// edit, and a typed text goes to all of them once they agree. An attributed string shows and
// compares by its characters; a changed text keeps its attributes around the change, and an
// unchanged one is not written.
class PZInspectorStringProperty : public PZInspectorProperty
{
    Q_OBJECT
    Q_PROPERTY(bool allowsNilValues READ allowsNilValues WRITE setAllowsNilValues NOTIFY
            allowsNilValuesChanged)
    Q_PROPERTY(bool editable READ isEditable WRITE setEditable NOTIFY editableChanged)
    Q_PROPERTY(QString placeholder READ placeholder WRITE setPlaceholder NOTIFY placeholderChanged)

public:
    explicit PZInspectorStringProperty(QObject *owner);
    ~PZInspectorStringProperty() override;

    bool allowsNilValues() const { return m_allowsNilValues; }
    void setAllowsNilValues(bool allows);
    // Read when the view is built and by every update.
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder);

    PZGrowingTextField *textField() const { return m_textField; }
    QLabel *label() const { return m_label; }

    QWidget *viewForBaselineAlignment() override;
    void updateView() override;
    // Writes the field's text when it differs from the value's text, then ends the edit.
    void userDidChangeValue(QObject *sender) override;
    QWidget *captionView() const override;
    QList<QWidget *> enabledControls() const override;

signals:
    void allowsNilValuesChanged();
    void editableChanged();
    void placeholderChanged();

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_allowsNilValues = false;
    bool m_editable = true;
    QString m_placeholder;
    QPointer<PZGrowingTextField> m_textField;
    QPointer<QLabel> m_label;
    // The field shows a part of the value's text: it is not editable then, since what it would
    // write back is not the value with the user's change.
    bool m_showsPart = false;
};
