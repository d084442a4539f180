#pragma once

#include "connection/interface.h"
#include "uikit/viewcontroller.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>

class PZComponentContentControllerDelegate;
class PZInterfaceTreeNode;

// The middle column of the main window: a bar with the path of the first selected component and
// the selection-mode toggle, over the component's snapshot. The main window controller binds
// "interface", "selectionMode" and "enabled" to its selected server; the user's switch of
// selection mode goes back through the delegate.
class PZComponentContentController : public PZViewController
{
    Q_OBJECT
    Q_PROPERTY(PZInterface *interface READ interface WRITE setInterface NOTIFY interfaceChanged)
    Q_PROPERTY(
        bool selectionMode READ selectionMode WRITE setSelectionMode NOTIFY selectionModeChanged)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)

public:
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

    QLabel *pathLabel() const { return m_pathLabel; }
    QToolButton *selectComponentButton() const { return m_selectComponentButton; }
    QLabel *imageView() const { return m_imageView; }

    void viewDidInstall() override;
    void viewWillUninstall() override;

signals:
    void interfaceChanged();
    void selectionModeChanged();
    void enabledChanged();

protected:
    void loadView() override;

private:
    void updatedSelectedTreeNode();
    void updatedComponentImage();
    void selectComponent(bool on);
    void updateToggle();

    PZComponentContentControllerDelegate *m_delegate = nullptr;
    QPointer<PZInterface> m_interface;
    bool m_selectionMode = false;
    bool m_enabled = false;
    QPointer<QLabel> m_pathLabel;
    QPointer<QToolButton> m_selectComponentButton;
    QPointer<QLabel> m_imageView;
    QPointer<QScrollArea> m_scrollArea;
};
