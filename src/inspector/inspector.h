#pragma once

#include "uikit/stackview.h"

#include "inspector/inspectorslice.h"
#include "inspector/visiblenode.h"

#include <QList>
#include <QPointer>

// One titled, collapsible group of a pane: an expandable view whose body stacks the views of
// its slices. A slice enters the stack when it is first visible and keeps its place after
// that, hidden while invisible. Visibility is followed from creation, so the pane can restack
// while the group has no view yet.
class PZInspector : public PZVisibleInspectorNode
{
    Q_OBJECT
    Q_PROPERTY(QList<PZInspectorSlice *> slices READ slices WRITE setSlices NOTIFY slicesChanged)

public:
    struct Key : PZVisibleInspectorNode::Key
    {
        static constexpr QLatin1StringView slices { "slices" };
    };

    explicit PZInspector(QObject *owner);
    ~PZInspector() override;

    QList<PZInspectorSlice *> slices() const;
    void setSlices(const QList<PZInspectorSlice *> &slices);
    PZVerticalStackView *slicesView() const { return m_slicesView; }

    void updateView();

    void viewDidInstall() override;
    void viewWillUninstall() override;

    QList<PZInspectorNode *> childNodes() const override;

signals:
    void slicesChanged();

protected:
    void loadView() override;

private:
    void startObservationForSlice(PZInspectorSlice *slice);
    void stopObservationOfSlice(PZInspectorSlice *slice);

    QList<QPointer<PZInspectorSlice>> m_slices;
    QPointer<PZVerticalStackView> m_slicesView;
};
