#pragma once

#include "uikit/view.h"

#include <QImage>

// The grey bar of the kit: a vertical gradient with a fine noise texture and a one-point
// bottom line, darker while its window is the key window. Base of the tab bar and of the bars
// above outlines and content views. Its origin is always the top left corner.
class PZBar : public PZView
{
    Q_OBJECT

public:
    explicit PZBar(QWidget *parent = nullptr);

    // Whether the bar draws the key look: only while its window is the key window.
    bool isActive() const;

    // The gradient's top and bottom greys, and the bottom line's grey, of either look.
    static QColor gradientStartColor(bool active);
    static QColor gradientEndColor(bool active);
    static QColor lineColor(bool active);

    // A grey image of speckles between 0 and 3 levels (random bytes scaled by the factor),
    // the same for the same arguments.
    static QImage createNoiseImage(int width, int height, double factor);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void drawNoisePattern(QPainter &painter);
};
