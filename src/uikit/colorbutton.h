#pragma once

#include <QAbstractButton>
#include <QVariant>

// An 18-point swatch button of the recently-used grid: the swatch inset by 3 points, and a
// rounded highlight with white and grey inner frames while the mouse is over it.
class PZColorButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit PZColorButton(QWidget *parent = nullptr);

    QVariant color() const { return m_color; }
    void setColor(const QVariant &color);
    bool isHighlighted() const { return m_highlighted; }

    QSize sizeHint() const override { return QSize(18, 18); }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QVariant m_color;
    bool m_highlighted = false;
};
