#pragma once

#include <QVariant>
#include <QWidget>

// Two small arrow buttons, one above the other, that step a number up and down between a
// minimum and a maximum (1 to 59 by 1 unless set) without wrapping. A value that is not a
// number (nil or a selection marker) shows both arrows and steps from the minimum. valueChanged
// comes only from the user.
class PZStepper : public QWidget
{
    Q_OBJECT

public:
    explicit PZStepper(QWidget *parent = nullptr);

    double minimum() const { return m_minimum; }
    void setMinimum(double minimum) { m_minimum = minimum; }
    double maximum() const { return m_maximum; }
    void setMaximum(double maximum) { m_maximum = maximum; }
    double increment() const { return m_increment; }
    void setIncrement(double increment) { m_increment = increment; }
    QVariant value() const { return m_value; }
    void setValue(const QVariant &value);

    // One step as a press on an arrow makes it.
    void stepBy(int steps);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void valueChanged(double value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    double m_minimum = 1;
    double m_maximum = 59;
    double m_increment = 1;
    QVariant m_value;
    int m_pressed = 0;
};
