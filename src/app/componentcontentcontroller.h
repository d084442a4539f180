#pragma once

#include "connection/interface.h"
#include "connection/interfacetreenode.h"
#include "uikit/actionbar.h"
#include "uikit/pathcontrol.h"
#include "uikit/viewcontroller.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>

#include <atomic>
#include <memory>
#include <vector>

class PZComponentContentControllerDelegate;

// The middle column of the main window: a bar with the path from the root of the target's tree
// down to the first selected component, each level with a menu of its siblings, and the
// selection-mode toggle; below it the component's snapshot at its logical size over a
// checkerboard. The main window controller binds "interface", "selectionMode" and "enabled" to
// its selected server; a node chosen in the path and the user's switch of selection mode go
// back through the delegate.
class PZComponentContentController : public PZViewController
{
    Q_OBJECT
    Q_PROPERTY(PZInterface *interface READ interface WRITE setInterface NOTIFY interfaceChanged)
    Q_PROPERTY(
        bool selectionMode READ selectionMode WRITE setSelectionMode NOTIFY selectionModeChanged)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)

public:
    struct Key
    {
        static constexpr QLatin1StringView interface {
            "interface"
        };
        static constexpr QLatin1StringView selectionMode { "selectionMode" };
        static constexpr QLatin1StringView enabled { "enabled" };
        static constexpr QLatin1StringView selectedTreeNodes { "interface.selectedTreeNodes" };
    };

    explicit PZComponentContentController(QObject *parent = nullptr);
    ~PZComponentContentController() override;

    PZComponentContentControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(PZComponentContentControllerDelegate *delegate) { m_delegate = delegate; }

    PZInterface *interface() const { return m_interface; }
    void setInterface(PZInterface *interface);
    bool selectionMode() const { return m_selectionMode; }
    void setSelectionMode(bool selectionMode);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // The first selected node, null when none.
    PZInterfaceTreeNode *selectedTreeNode() const;
    // The nodes of the path's cells, root first.
    PZInterfaceTreeNodeList pathNodes() const;
    // The entries of the menu of a path cell: the node's siblings (the roots for a root).
    QList<PZPathMenuEntry> siblingEntries(int cell) const;
    // Makes the node the only selected one and tells the delegate, as a choice in the path does.
    void selectTreeNode(PZInterfaceTreeNode *node);

    // The action bar above the snapshot, holding the path and the selection-mode toggle.
    PZActionBar *pathBar() const { return m_pathBar; }
    PZPathControl *pathControl() const { return m_pathControl; }
    QLabel *placeholderLabel() const { return m_placeholderLabel; }
    QToolButton *selectComponentButton() const { return m_selectComponentButton; }
    QLabel *imageView() const { return m_imageView; }
    QScrollArea *scrollView() const { return m_scrollArea; }
    // What the image view shows: the snapshot over the checkerboard; null when hidden. A new
    // snapshot is decoded off the main thread and shown some turns of the event loop later.
    QImage shownSnapshot() const { return m_shownSnapshot; }

    void viewDidInstall() override;
    void viewWillUninstall() override;

    // A snapshot drawn over the checkerboard, at the snapshot's own logical size.
    static QImage snapshotOverCheckerboard(const QImage &snapshot);

signals:
    void interfaceChanged();
    void selectionModeChanged();
    void enabledChanged();

protected:
    void loadView() override;

private:
    QWidget *createPathBar();
    void updatedSelectedTreeNode();
    void updatePathCells();
    void updatedComponentImage();
    void showSnapshot(const QImage &snapshot);
    void selectPathComponent(int cell);
    void selectMenuComponent(const QVariant &value);
    void selectComponent(bool on);
    void updateToggle();

    PZComponentContentControllerDelegate *m_delegate = nullptr;
    QPointer<PZInterface> m_interface;
    bool m_selectionMode = false;
    bool m_enabled = false;
    std::vector<std::weak_ptr<PZInterfaceTreeNode>> m_pathNodes;
    QImage m_shownSnapshot;
    QPointer<PZActionBar> m_pathBar;
    // The number of the last snapshot asked for, which the snapshot queue reads.
    std::shared_ptr<std::atomic<quint64>> m_snapshotGeneration
        = std::make_shared<std::atomic<quint64>>(0);
    QPointer<PZPathControl> m_pathControl;
    QPointer<QLabel> m_placeholderLabel;
    QPointer<QToolButton> m_selectComponentButton;
    QPointer<QLabel> m_imageView;
    QPointer<QScrollArea> m_scrollArea;
};
