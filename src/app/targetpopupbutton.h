#pragma once

#include "uikit/valuecontrol.h"

// The outline's list of targets. A target's text that does not fit shows an ellipsis in its
// middle, so that the end of it (the process id that tells two instances apart) stays in view.
class PZTargetPopUpButton : public PZComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PZTargetPopUpButton)

public:
    explicit PZTargetPopUpButton(QWidget *parent = nullptr);

    // The current text as the button shows it at its width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
