#pragma once

#include "uikit/stackview.h"
#include <QScrollArea>

#include "inspector/inspector.h"

#include <QIcon>
#include <QList>
#include <QPointer>

// One page of a tabbed inspector: its groups one under the other in a vertically scrolling
// stack. A group enters the stack when it is first visible; every real visibility change of a
// group commits and recycles the groups, then restacks.
class PZInspectorPlane : public PZInspectorNode
{
    Q_OBJECT
    Q_PROPERTY(QList<PZInspector *> inspectors READ inspectors WRITE setInspectors NOTIFY
            inspectorsChanged)

public:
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

    QIcon m_image;
    QList<QPointer<PZInspector>> m_inspectors;
    QPointer<QScrollArea> m_scrollView;
    QPointer<PZVerticalStackView> m_containerView;
};
