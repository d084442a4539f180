#pragma once

#include "uikit/view.h"

#include <QPointer>

class PZViewController;
class StackLayout;

// Shows the view of one child controller, filling its bounds, while installed. The container
// does not own the child controller.
class PZContainerView : public PZView
{
    Q_OBJECT

public:
    explicit PZContainerView(QWidget *parent = nullptr);

    PZViewController *childViewController() const { return m_childViewController; }
    void setChildViewController(PZViewController *controller);

    void viewDidInstall() override;
    void viewWillUninstall() override;

    QSize sizeHint() const override;

private:
    void updateChildView(PZViewController *oldController, PZViewController *newController);

    QPointer<PZViewController> m_childViewController;
    StackLayout *m_layout;
};
