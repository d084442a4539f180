#pragma once

#include "inspector/inspectorproperty.h"
#include "uikit/stepper.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <memory>

class PZUnitNumberFormatter;

// A number in a right-aligned field with a unit number formatter, accompanied by a stepper, a
// circular slider, or a linear slider and a stepper. Limits and step are fixed numbers or owner
// key paths; they bound the stepper and the slider, not the field: a typed number is written as
// typed (the target refuses what it cannot take); text that is no number is refused and the
// field shows the value again. Over objects that disagree the field
// shows "Multiple Values" and stays editable: a typed number goes to every selected object,
// an untouched field writes nothing. With a nil-checkbox title a checkbox beside the controls
// switches the value between nil (automatic) and a value taken from the owner.
class PZInspectorNumberProperty : public PZInspectorProperty
{
    Q_OBJECT
    Q_PROPERTY(FormatStyle formatStyle READ formatStyle WRITE setFormatStyle)
    Q_PROPERTY(QString formatUnit READ formatUnit WRITE setFormatUnit)
    Q_PROPERTY(SliderType sliderType READ sliderType WRITE setSliderType)
    Q_PROPERTY(QVariant increment READ increment WRITE setIncrement)
    Q_PROPERTY(QString incrementKeyPath READ incrementKeyPath WRITE setIncrementKeyPath)
    Q_PROPERTY(QVariant maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(QString maximumKeyPath READ maximumKeyPath WRITE setMaximumKeyPath)
    Q_PROPERTY(QVariant minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(QString minimumKeyPath READ minimumKeyPath WRITE setMinimumKeyPath)
    Q_PROPERTY(QString placeholder READ placeholder WRITE setPlaceholder)
    Q_PROPERTY(bool nilValueControlIsOffWhenNil READ nilValueControlIsOffWhenNil WRITE
            setNilValueControlIsOffWhenNil)
    Q_PROPERTY(QString nonNilValueKeyPath READ nonNilValueKeyPath WRITE setNonNilValueKeyPath)
    Q_PROPERTY(QString nonNilValueTitle READ nonNilValueTitle WRITE setNonNilValueTitle)

public:
    enum FormatStyle : quint32 { FormatStyleInteger = 0, FormatStyleDecimal = 1 };
    Q_ENUM(FormatStyle)
    enum SliderType : quint32 { SliderTypeNone = 0, SliderTypeCircular = 1, SliderTypeLinear = 2 };
    Q_ENUM(SliderType)

    explicit PZInspectorNumberProperty(QObject *owner);
    ~PZInspectorNumberProperty() override;

    // These shape the view: set them before it is first asked for.
    FormatStyle formatStyle() const { return m_formatStyle; }
    void setFormatStyle(FormatStyle style) { m_formatStyle = style; }
    QString formatUnit() const { return m_formatUnit; }
    void setFormatUnit(const QString &unit) { m_formatUnit = unit; }
    SliderType sliderType() const { return m_sliderType; }
    void setSliderType(SliderType type) { m_sliderType = type; }
    QString nonNilValueTitle() const { return m_nonNilValueTitle; }
    void setNonNilValueTitle(const QString &title) { m_nonNilValueTitle = title; }

    // Read at install.
    QVariant increment() const { return m_increment; }
    void setIncrement(const QVariant &increment) { m_increment = increment; }
    QString incrementKeyPath() const { return m_incrementKeyPath; }
    void setIncrementKeyPath(const QString &keyPath) { m_incrementKeyPath = keyPath; }
    QVariant maximum() const { return m_maximum; }
    void setMaximum(const QVariant &maximum) { m_maximum = maximum; }
    QString maximumKeyPath() const { return m_maximumKeyPath; }
    void setMaximumKeyPath(const QString &keyPath) { m_maximumKeyPath = keyPath; }
    QVariant minimum() const { return m_minimum; }
    void setMinimum(const QVariant &minimum) { m_minimum = minimum; }
    QString minimumKeyPath() const { return m_minimumKeyPath; }
    void setMinimumKeyPath(const QString &keyPath) { m_minimumKeyPath = keyPath; }
    // What the field shows for a nil value; with one, an emptied field writes nil.
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder) { m_placeholder = placeholder; }
    // YES: the nil checkbox is on while there is a value; NO: on while the value is nil.
    bool nilValueControlIsOffWhenNil() const { return m_nilValueControlIsOffWhenNil; }
    void setNilValueControlIsOffWhenNil(bool off) { m_nilValueControlIsOffWhenNil = off; }
    QString nonNilValueKeyPath() const { return m_nonNilValueKeyPath; }
    void setNonNilValueKeyPath(const QString &keyPath) { m_nonNilValueKeyPath = keyPath; }

    QLineEdit *textField() const { return m_textField; }
    PZStepper *stepper() const { return m_stepper; }
    QAbstractSlider *slider() const { return m_slider; }
    QLabel *label() const { return m_label; }
    QCheckBox *nonNilCheckbox() const { return m_nonNilCheckbox; }
    PZUnitNumberFormatter *formatter() const { return m_formatter.get(); }

    // The limits in force: the owner's values at the key paths, else the fixed numbers.
    double effectiveMinimum() const;
    double effectiveMaximum() const;

    QWidget *viewForBaselineAlignment() override;
    bool canTileIntoColumnsWithProperty(PZInspectorProperty *property) const override;
    bool canTileIntoColumnsWithWidth(qreal width) override;
    void updateView() override;
    QWidget *captionView() const override;
    QStringList keyPathsForViewUpdate() const override;
    void editorDidInstall() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The field's text is committed (Return, leaving the field).
    void commitText();
    // The nil checkbox was clicked.
    void toggleNilValue(QAbstractButton *sender);

protected:
    void loadView() override;

private:
    // The owner's own value at the key path, never transformed; nil without a key path or owner.
    QVariant ownValue() const;
    QWidget *buildControls();
    int fieldWidthNeeded() const;
    bool showsText() const;
    QString fittedText(const QVariant &number) const;
    void writeNumber(const QVariant &number, QObject *sender, bool transformed);
    void stepperDidStep();
    void sliderDidMove(int position);
    double sliderValueForPosition(int position) const;
    int sliderPositionForValue(double value) const;
    void writeNonNilValues();

    FormatStyle m_formatStyle = FormatStyleInteger;
    QString m_formatUnit;
    SliderType m_sliderType = SliderTypeNone;
    QVariant m_increment;
    QString m_incrementKeyPath;
    QVariant m_maximum;
    QString m_maximumKeyPath;
    QVariant m_minimum;
    QString m_minimumKeyPath;
    QString m_placeholder;
    bool m_nilValueControlIsOffWhenNil = true;
    QString m_nonNilValueKeyPath;
    QString m_nonNilValueTitle;

    std::unique_ptr<PZUnitNumberFormatter> m_formatter;
    QPointer<QLineEdit> m_textField;
    // The text the field was last given; a commit of the same text writes nothing.
    QString m_shownText;
    // The number it shows, fitted again to the field when its width changes.
    QVariant m_shownNumber;
    QPointer<PZStepper> m_stepper;
    QPointer<QAbstractSlider> m_slider;
    QPointer<QLabel> m_label;
    QPointer<QCheckBox> m_nonNilCheckbox;
};
