#pragma once

#include "uikit/view.h"

#include <QList>
#include <QPointer>

class PZViewController;

// Holds the views of several child controllers, one above the other, and shows only the
// selected one. With constraintSelectedView the container takes the selected view's size;
// otherwise the largest child's. The views are rebuilt on install and on every change of the
// children while installed; the container does not own the child controllers. Uninstalled or
// destroyed, it gives the children's views back to their controllers, as the plain container
// does.
class PZSwitchContainerView : public PZView
{
    Q_OBJECT

public:
    explicit PZSwitchContainerView(QWidget *parent = nullptr);
    ~PZSwitchContainerView() override;

    QList<PZViewController *> childViewControllers() const;
    void setChildViewControllers(const QList<PZViewController *> &controllers);
    int selectedChildViewControllerIndex() const { return m_selectedIndex; }
    void setSelectedChildViewControllerIndex(int index);
    bool constraintSelectedView() const { return m_constraintSelectedView; }
    void setConstraintSelectedView(bool selectedOnly);

    void viewDidInstall() override;
    void viewWillUninstall() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void giveBackChildViews();
    void updateChildViews();
    void updateSelectedChildView();
    QList<QWidget *> childViews() const;

    QList<QPointer<PZViewController>> m_childViewControllers;
    int m_selectedIndex = 0;
    bool m_constraintSelectedView = false;
};
