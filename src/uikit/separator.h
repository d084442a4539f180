#pragma once

#include "uikit/view.h"

// A one-point line, horizontal unless made vertical, drawn in its border colour, whose grey
// follows its window: darker while the window is the key or the main window (or while it has
// no window).
class PZSeparator : public PZView
{
    Q_OBJECT

public:
    explicit PZSeparator(QWidget *parent = nullptr, Qt::Orientation orientation = Qt::Horizontal);

    Qt::Orientation orientation() const { return m_orientation; }
    bool isActive() const;
    // Sets the border colour from the state of the window.
    void updateColor();

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
};
