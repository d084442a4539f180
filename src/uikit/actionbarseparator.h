#pragma once

#include <QLinearGradient>
#include <QWidget>

// The thin vertical line between items of an action bar: one point wide at the middle of the
// view, mid-grey fading to transparent towards the top and to a quarter towards the bottom,
// leaving out the lowest point.
class PZActionBarSeparator : public QWidget
{
    Q_OBJECT

public:
    explicit PZActionBarSeparator(QWidget *parent = nullptr);

    // Where the line goes in a view of that size (origin top left).
    static QRectF lineRect(const QSizeF &size);
    // The line's gradient, from its bottom (0) to its top (1), in the line's own box.
    static const QLinearGradient &lineGradient();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
