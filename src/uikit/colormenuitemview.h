#pragma once

#include "uikit/view.h"

#include <QVariant>

class QLabel;
class PZColorButton;

// The "Recently Used Colors" entry of a colour menu: a caption over 2 rows of 12 swatch
// buttons mirroring the shared list while installed. A click makes the clicked colour the
// selected one and emits colorChosen.
class PZColorMenuItemView : public PZView
{
    Q_OBJECT

public:
    static constexpr int ButtonCount = 24;

    explicit PZColorMenuItemView(QWidget *parent = nullptr);

    QVariant selectedColor() const { return m_selectedColor; }
    QLabel *label() const { return m_label; }
    PZColorButton *button(int index) const;

    void viewDidInstall() override;
    void viewWillUninstall() override;
    void updateColorButtons();
    // What clicking the button at the index does.
    void selectColor(int index);

signals:
    void colorChosen();

private:
    QVariant m_selectedColor;
    QLabel *m_label;
    QList<PZColorButton *> m_buttons;
};
