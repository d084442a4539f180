#pragma once

#include "objectmodel/responder.h"
#include "platform/entryconnections.h"
#include "uikit/controllerviewdelegate.h"

#include <QObject>
#include <QPointer>

class PZView;

// Base of every view controller: owns one kit view, made on first use of view() by loadView(),
// follows its view's install state and sits right after it in the responder chain. The
// controller owns its view while the view has no parent; inside a hierarchy the parent does,
// and when the parent destroys it the controller is left without a view and loads a new one on
// the next use of view().
class PZViewController : public QObject, public platform::Responder, public PZControllerViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(bool viewLoaded READ isViewLoaded NOTIFY viewLoadedChanged)
    Q_PROPERTY(bool viewInstalled READ isViewInstalled NOTIFY viewInstalledChanged)

public:
    explicit PZViewController(QObject *parent = nullptr);
    ~PZViewController() override;

    PZView *view();
    // Fails when the view is not a kit view or the loaded view is still in a hierarchy.
    void setView(QWidget *view);

    bool isViewLoaded() const { return m_viewLoaded; }
    bool isViewInstalled() const { return m_viewInstalled; }

    void viewDidInstall() override;
    void viewWillUninstall() override;
    void updateConstraints() override;
    void layoutSubviews() override;

    // YES at once while the view is not installed; otherwise whether the editors committed.
    virtual bool commitEditing();
    virtual void discardEditing();

signals:
    void viewLoadedChanged();
    void viewInstalledChanged();

protected:
    // Makes the view and hands it to setView().
    virtual void loadView();
    virtual void viewWillLoad();
    virtual void viewDidLoad();
    virtual void viewWillUnload();
    virtual void viewDidUnload();
    // What commitEditing and discardEditing do for an installed view.
    virtual bool commitInstalledEditing();
    virtual void discardInstalledEditing();

private:
    // The view went with its parent: the controller reports no view until it loads a new one.
    void viewDestroyed();

    QPointer<PZView> m_view;
    bool m_viewLoaded = false;
    bool m_viewInstalled = false;
    platform::EntryConnections m_viewConnections;
};
