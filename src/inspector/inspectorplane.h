#pragma once

#include "uikit/stackview.h"
#include <QScrollArea>

#include "inspector/inspector.h"

#include <QIcon>
#include <QList>
#include <QPointer>

#include <memory>

class PZDelayedInvocation;

// One page of a tabbed inspector: its groups one under the other in a vertically scrolling
// stack. A group enters the stack when it is first visible; the real visibility changes of the
// groups commit and recycle the groups, then restack, once for all the changes of one pass of the
// run loop (a selection change shows and hides many groups at once).
class PZInspectorPlane : public PZInspectorNode
{
    Q_OBJECT
    Q_PROPERTY(QList<PZInspector *> inspectors READ inspectors WRITE setInspectors NOTIFY
            inspectorsChanged)

public:
    struct Key : PZInspectorNode::Key
    {
        static constexpr QLatin1StringView inspectors { "inspectors" };
    };

    explicit PZInspectorPlane(QObject *owner);
    ~PZInspectorPlane() override;

    QIcon image() const { return m_image; }
    void setImage(const QIcon &image) { m_image = image; }
    QList<PZInspector *> inspectors() const;
    void setInspectors(const QList<PZInspector *> &inspectors);
    QScrollArea *scrollView() const { return m_scrollView; }
    PZVerticalStackView *containerView() const { return m_containerView; }

    void updateView();
    // Commits every group and, when all did, recycles them; answers whether all committed.
    bool deactivateInspectors();

    void viewDidInstall() override;
    void viewWillUninstall() override;

    QList<PZInspectorNode *> childNodes() const override;

signals:
    void inspectorsChanged();

protected:
    void loadView() override;

private:
    void startObservationForInspector(PZInspector *inspector);
    void stopObservationOfInspector(PZInspector *inspector);
    void setNeedsUpdateView();

    QIcon m_image;
    QList<QPointer<PZInspector>> m_inspectors;
    QPointer<QScrollArea> m_scrollView;
    QPointer<PZVerticalStackView> m_containerView;
    std::shared_ptr<PZDelayedInvocation> m_viewUpdate;
};
