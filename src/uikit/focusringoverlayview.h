#pragma once

#include <QWidget>

// Draws the keyboard focus ring of a growing text view around the scroll view that holds it.
// It lies over the scroll view and never takes a click.
class PZFocusRingOverlayView : public QWidget
{
    Q_OBJECT

public:
    explicit PZFocusRingOverlayView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
