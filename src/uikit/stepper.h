#pragma once

#include <QWidget>

#include <limits>

// A pair of small arrows that step a number up or down by its increment between its minimum and
// maximum; with valueWraps a step past one end goes to the other. Clicks and the Up and Down
// keys step it and then emit activated, the control's action; setValue in code emits only
// valueChanged. Used beside number fields, where QSpinBox's own field would round and clamp
// typed text its own way.
class PZStepper : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(double increment READ increment WRITE setIncrement)
    Q_PROPERTY(bool valueWraps READ valueWraps WRITE setValueWraps)

public:
    explicit PZStepper(QWidget *parent = nullptr);

    double value() const { return m_value; }
    // Kept within the limits.
    void setValue(double value);
    double minimum() const { return m_minimum; }
    void setMinimum(double minimum);
    double maximum() const { return m_maximum; }
    void setMaximum(double maximum);
    double increment() const { return m_increment; }
    void setIncrement(double increment) { m_increment = increment; }
    bool valueWraps() const { return m_valueWraps; }
    void setValueWraps(bool wraps) { m_valueWraps = wraps; }

    // One step up (or down), as a click on that arrow does.
    void stepBy(int steps);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void valueChanged(double value);
    void activated();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    double bounded(double value) const;

    double m_value = 0;
    double m_minimum = 0;
    double m_maximum = 100;
    double m_increment = 1;
    bool m_valueWraps = false;
};
