#pragma once

#include "uikit/actionbarcontrol.h"

#include <QColor>

// The action bar's push button: no bezel, its image drawn etched over the whole control (or
// its title when it has no image), and while pressed its whole frame darkened by 35 % black.
class PZActionBarButton : public PZActionBarControl
{
    Q_OBJECT

public:
    explicit PZActionBarButton(QWidget *parent = nullptr);

    // Laid over a pressed button or pull-down: black at 35 %.
    static QColor highlightColor();
    // Draws the etched image, or the title, and the highlight while pressed.
    static void drawContent(PZActionBarControl *control, QPainter &painter);

protected:
    void paintEvent(QPaintEvent *event) override;
};
