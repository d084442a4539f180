#pragma once

#include "uikit/actionbarcontrol.h"

#include <QPointer>

class QMenu;

// The action bar's pull-down button: drawn like the push button, it pops its menu up above
// itself when pressed. The menu is the bar's copy of the item's; its entries keep their own
// actions.
class PZActionBarPopupButton : public PZActionBarControl
{
    Q_OBJECT

public:
    explicit PZActionBarPopupButton(QWidget *parent = nullptr);

    QMenu *menu() const { return m_menu; }
    // The button does not own the menu.
    void setMenu(QMenu *menu);
    // Pops the menu up over the button's top edge; the button shows pressed meanwhile.
    void showMenu();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPointer<QMenu> m_menu;
};
