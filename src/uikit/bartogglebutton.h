#pragma once

#include <QToolButton>

// A checkable icon button of a bar (the connection bar, the path bar and their accessories):
// flat until the pointer is over it, its image at the size the bar's images share.
class PZBarToggleButton : public QToolButton
{
public:
    PZBarToggleButton(const QIcon &image, const QSize &imageSize, const QString &toolTip,
        QWidget *parent = nullptr);
};
