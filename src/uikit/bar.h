#pragma once

#include "uikit/view.h"

// The grey bar of the kit: a vertical gradient with a fine noise texture and a one-point
// bottom line, darker while its window is the key window. Base of the tab bar and of the bars
// above outlines and content views.
class PZBar : public PZView
{
    Q_OBJECT

public:
    explicit PZBar(QWidget *parent = nullptr);

    bool isActive() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
