#pragma once

#include "inspector/inspectorlabel.h"
#include "uikit/stackview.h"

#include "inspector/visiblenode.h"

#include <QList>
#include <QPointer>

// A group of rows inside a slice: an optional bold title, then its slivers and choosers, top to
// bottom in a stack that closes up around hidden members. Title and member changes made while
// installed show once, after the current run-loop pass.
class PZInspectorSection : public PZVisibleInspectorNode
{
    Q_OBJECT
    Q_PROPERTY(QList<PZInspectorNode *> sliversAndChoosers READ sliversAndChoosers WRITE
            setSliversAndChoosers NOTIFY sliversAndChoosersChanged)

public:
    struct Key : PZVisibleInspectorNode::Key
    {
        static constexpr QLatin1StringView sliversAndChoosers { "sliversAndChoosers" };
    };

    explicit PZInspectorSection(QObject *owner);
    ~PZInspectorSection() override;

    // Slivers and choosers, in display order.
    QList<PZInspectorNode *> sliversAndChoosers() const;
    void setSliversAndChoosers(const QList<PZInspectorNode *> &members);

    QWidget *labelContainerView() const;
    PZInspectorLabel *label() const { return m_label; }

    void updateView();

    void viewDidInstall() override;
    void viewWillUninstall() override;

    QList<PZInspectorNode *> childNodes() const override;

signals:
    void sliversAndChoosersChanged();

protected:
    void loadView() override;
    void viewWillUnload() override;

private:
    void removeSubviews();

    QList<QPointer<PZInspectorNode>> m_members;
    QPointer<PZVerticalStackView> m_labelContainerView;
    // The members the view was last built with: members set while nothing observed them (the
    // view loaded but not installed, or a rebuild still pending at uninstall) are shown at the
    // next install.
    QList<QPointer<PZInspectorNode>> m_shownMembers;
    QPointer<PZInspectorLabel> m_label;
};
