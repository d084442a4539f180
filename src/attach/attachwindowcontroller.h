#pragma once

#include "platform/guard.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>

class PZAttachWindowControllerDelegate;
class PZWorkspace;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace platform {
class ArrayController;
class TreeController;
class TreeItemModel;
} // namespace platform

// The chooser of the running application to attach to: a prompt, a search field, the list of
// running applications with their icons, and "Attach" and "Cancel". The list is an array
// controller over the workspace's running applications, without this application, sorted by
// display name and narrowed by the search text; it follows applications that start and end
// while the chooser is shown. The choice or the cancel goes to the delegate once the window has
// gone. Shown as a sheet (PZSheet::beginSheetModalForWindow) or as a window of its own; every
// way out tests which. The application shell owns it until the delegate hears from it; a sheet
// completion does not delete it at once (the delegate is still to be told).
class PZAttachWindowController : public QDialog
{
    Q_OBJECT

public:
    static constexpr QLatin1StringView tableColumnName { "PZTableColumnName" };

    // Lists the shared workspace's applications unless another workspace is given.
    explicit PZAttachWindowController(PZWorkspace *workspace = nullptr, QWidget *parent = nullptr);
    ~PZAttachWindowController() override;

    PZAttachWindowControllerDelegate *delegate() const { return m_delegate; }
    // Not owned; it must outlive the chooser or be cleared.
    void setDelegate(PZAttachWindowControllerDelegate *delegate) { m_delegate = delegate; }

    QListView *tableView() const { return m_tableView; }
    QLineEdit *searchField() const { return m_searchField; }
    QPushButton *attachButton() const { return m_attachButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    platform::ArrayController *applicationsController() const { return m_applicationsController; }

    // Answers for a process the application identifier its connection gives, none when it is
    // not connected.
    using ConnectedProcessSource = std::function<std::optional<QString>(qint64)>;
    // Tells which processes are already connected: their rows are marked, so that a person
    // sees that choosing one selects it rather than attaching again. None without a source.
    void setConnectedProcessSource(ConnectedProcessSource source);
    // The text of a row of the list as it is shown: the display name, and the mark of a
    // connected application.
    QString rowTitle(int row) const;
    // The tool tip of a row: its title, and for a connected application the identifier its
    // connection gives, which the desktop action "connect" and the target list know it by (a
    // process's own name for itself, which a process not connected has not told).
    QString rowToolTip(int row) const;

    // Shown as a sheet: a sheet completion is registered.
    bool isSheet() const;

    // The Attach button and Return: the selected application, when there is one.
    void attachApplication();
    // A double-click on a row of the list (-1 below the last row).
    void doubleClickTableRow(int clickedRow);
    // The Cancel button, Escape and the window's close button.
    void cancel();

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildViews();
    void bindList();
    void searchTextChanged(const QString &text);
    void tableSelectionChanged();
    void showControllerSelection();
    // Ends the sheet with the code, or closes the window.
    void endWithReturnCode(int returnCode);

    PZAttachWindowControllerDelegate *m_delegate = nullptr;
    QPointer<PZWorkspace> m_workspace;
    platform::ArrayController *m_applicationsController = nullptr;
    platform::TreeController *m_listController = nullptr;
    platform::TreeItemModel *m_listModel = nullptr;
    QLabel *m_label = nullptr;
    QLineEdit *m_searchField = nullptr;
    QListView *m_tableView = nullptr;
    QPushButton *m_attachButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QString m_ownIdentifier;
    platform::Guard m_showingControllerSelection;
    ConnectedProcessSource m_connectedProcessSource;
};
