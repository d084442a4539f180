#pragma once

#include "uikit/actionbarcontrol.h"

// The action bar's checkbox: the platform's box and title with no bezel, over a rounded light
// background while the mouse is over it in the key window. A click turns it on, or off when it
// is on or mixed. Its frame is its alignment rectangle: layout centres the whole control.
class PZActionBarCheckboxButton : public PZActionBarControl
{
    Q_OBJECT
    Q_PROPERTY(bool mouseInside READ isMouseInside NOTIFY mouseInsideChanged)

public:
    explicit PZActionBarCheckboxButton(QWidget *parent = nullptr);

    bool isMouseInside() const { return m_mouseInside; }

    QSize sizeHint() const override;

signals:
    void mouseInsideChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void nextCheckState() override;

private:
    void setMouseInside(bool inside);

    bool m_mouseInside = false;
};
