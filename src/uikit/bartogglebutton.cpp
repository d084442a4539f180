/*
 * Configures a checkable, auto-raised tool button in its constructor; painting and toggling stay
 * with QToolButton.
 */
#include "uikit/bartogglebutton.h"

PZBarToggleButton::PZBarToggleButton(
    const QIcon &image, const QSize &imageSize, const QString &toolTip, QWidget *parent)
    : QToolButton(parent)
{
    setCheckable(true);
    setAutoRaise(true);
    setIcon(image);
    setIconSize(imageSize);
    setToolTip(toolTip);
}
