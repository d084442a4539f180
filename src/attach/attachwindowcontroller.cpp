/*
 * Shows a dialog in which one running application is picked for attaching, and hands the choice to
 * a delegate. The workspace's applications pass through bindings into an array controller that
 * filters and sorts them, then into a tree controller whose item model feeds the list. The array
 * controller holds the selection: clicks in the list are written to it, and its changes are drawn
 * back under a guard that stops the echo. Attach, double-click and cancel first end the dialog or
 * sheet and then tell the delegate, provided the dialog still exists. The workspace is asked to
 * follow applications from the dialog's showing until its hiding or destruction.
 */
#include "attach/attachwindowcontroller.h"

#include "attach/attachwindowcontrollerdelegate.h"
#include "attach/runningapplicationitem.h"
#include "attach/workspace.h"
#include "objectmodel/arraycontroller.h"
#include "objectmodel/treecontroller.h"
#include "objectmodel/treeitemmodel.h"
#include "objectmodel/treenode.h"
#include "observation/observations.h"
#include "observation/sheet.h"
#include "platform/connectentry.h"
#include "platform/guardedcall.h"
#include "platform/peertext.h"
#include "platform/value.h"
#include "uikit/stacklayout.h"

#include <QCollator>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QToolTip>

namespace {

// Its address, not its value, marks the bindings made in bindList, so that the destructor can
// remove them in one call.
const char bindingsContext = 0;
// The window's margins and the gaps between its rows and buttons.
constexpr int windowMargin = 11;
constexpr int windowSpacing = 6;

// Null when the object is of another class, so callers test the result before using it.
const PZRunningApplicationItem *itemOf(const QVariant &object)
{
    return qobject_cast<const PZRunningApplicationItem *>(platform::objectValue(object));
}

// The applications the chooser offers at all: with an identifier, and not this application
// (attaching to itself would stop the debugger's own owner).
bool isOffered(const QVariant &object, const QString &ownIdentifier)
{
    // The null test comes first because the search filter dereferences the item once this has
    // returned true. The process number is compared as well as the identifier, which covers this
    // very process should its item carry a different identifier.
    const PZRunningApplicationItem *item = itemOf(object);
    return item && !item->bundleIdentifier().isEmpty() && item->bundleIdentifier() != ownIdentifier
        && item->processIdentifier() != QCoreApplication::applicationPid();
}

// Names as people read them: letters without regard to case, numbers by value.
int compareNames(const QVariant &a, const QVariant &b)
{
    // Built on the first comparison and kept, since sorting calls this many times. With numeric
    // mode "Tool 2" comes before "Tool 10", which plain character order would reverse.
    static const QCollator collator = [] {
        QCollator made;
        made.setCaseSensitivity(Qt::CaseInsensitive);
        made.setNumericMode(true);
        return made;
    }();
    return collator.compare(a.toString(), b.toString());
}

// Scales in proportion to the widget's own font: 13 points become 11, and 10 become about 8.5.
QFont smallFont(const QWidget *widget)
{
    QFont font = widget->font();
    font.setPointSizeF(font.pointSizeF() * 11.0 / 13.0);
    return font;
}

// Shows each row as the chooser titles it.
class RowTitleDelegate : public QStyledItemDelegate
{
public:
    explicit RowTitleDelegate(const PZAttachWindowController *chooser, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_chooser(chooser)
    { }

protected:
    // The base class fills in the icon and the model's text first; the title must be set
    // afterwards or it would be overwritten. The model's top-level row number is used as an index
    // into the controller's arranged objects, so both must keep the same order.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!index.parent().isValid())
            option->text = m_chooser->rowTitle(index.row());
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override
    {
        // Other help events, and rows below the top level, keep the standard handling, as
        // rowToolTip knows top-level rows only.
        if (event->type() != QEvent::ToolTip || index.parent().isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString tip = m_chooser->rowToolTip(index.row());
        // Without this a tip still open from the previous row would stay beside a row that has
        // none.
        if (tip.isEmpty()) {
            QToolTip::hideText();
            return false;
        }
        // Shown as plain text: the names come from other programs.
        QToolTip::showText(
            event->globalPos(), Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal), view);
        return true;
    }

private:
    // Not owned. The delegate is a child of the list, which is itself a child of the chooser.
    const PZAttachWindowController *m_chooser;
};

} // namespace

// A null workspace means the shared one. The order matters: the identifier must be set before
// bindList, whose first filter copies it, and buildViews must have made the list and the Attach
// button that bindList connects.
PZAttachWindowController::PZAttachWindowController(PZWorkspace *workspace, QWidget *parent)
    : QDialog(parent)
    , m_workspace(workspace ? workspace : PZWorkspace::sharedWorkspace())
    , m_ownIdentifier(PZRunningApplication::currentApplicationIdentifier())
{
    setWindowTitle(tr("Choose an application"));
    buildViews();
    bindList();
}

PZAttachWindowController::~PZAttachWindowController()
{
    // The bindings go first, so that no change in the workspace reaches the controllers while they
    // are taken apart.
    removeAllObservationsForContext(this, &bindingsContext);
    // A dialog destroyed while visible gets no call to this class's hideEvent, because the base
    // destructor hides it when the override is already out of reach. A hidden one has stopped
    // following already.
    if (m_workspace && isVisible())
        m_workspace->setFollowing(false);
    // The item model follows the tree controller: it goes first.
    m_tableView->setModel(nullptr);
    // The array controller needs no delete here: it is a child of the dialog and goes with it.
    delete m_listModel;
    delete m_listController;
}

void PZAttachWindowController::buildViews()
{
    m_label = new QLabel(tr("Choose an application to attach:"), this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setFont(smallFont(this));
    m_label->setFixedWidth(360);

    m_searchField = new QLineEdit(this);
    m_searchField->setToolTip(tr("Show applications with matching name"));
    m_searchField->setPlaceholderText(tr("Search"));
    m_searchField->setClearButtonEnabled(true);
    const QIcon findIcon = QIcon::fromTheme(QStringLiteral("edit-find"));
    // A theme without this icon leaves the field with its placeholder text alone.
    if (!findIcon.isNull())
        m_searchField->addAction(findIcon, QLineEdit::LeadingPosition);
    m_searchField->setFont(smallFont(this));
    // Lets eventFilter take the up and down keys before the field does.
    m_searchField->installEventFilter(this);
    // The slot uses the array controller, which bindList creates later, so nothing in this method
    // may change the field's text after this connection.
    platform::connectEntry("chooser search", m_searchField, &QLineEdit::textChanged, this,
        &PZAttachWindowController::searchTextChanged);

    m_tableView = new QListView(this);
    m_tableView->setObjectName(tableColumnName);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view may measure one row and use its size for the others, so the delegate must not give
    // rows different heights.
    m_tableView->setUniformItemSizes(true);
    m_tableView->setIconSize(QSize(16, 16));
    m_tableView->setFont(smallFont(this));
    m_tableView->setTextElideMode(Qt::ElideRight);
    m_tableView->setItemDelegate(new RowTitleDelegate(this, m_tableView));
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // An item view receives mouse events on its viewport, so a filter on the view itself would
    // miss the double-clicks.
    m_tableView->viewport()->installEventFilter(this);
    m_tableView->setFocus();

    m_attachButton = new QPushButton(tr("Attach"), this);
    m_attachButton->setDefault(true);
    platform::connectEntry("chooser attach", m_attachButton, &QPushButton::clicked, this,
        &PZAttachWindowController::attachApplication);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    // In a dialog an auto-default button becomes the default when it gets the focus. Switching
    // that off for Cancel leaves Attach as the default button.
    m_cancelButton->setAutoDefault(false);
    platform::connectEntry("chooser cancel", m_cancelButton, &QPushButton::clicked, this,
        &PZAttachWindowController::cancel);

    // Cancel and Attach at the end of their row, under the list that takes the window's height.
    auto *buttons = new QWidget(this);
    // Both buttons were made as children of the dialog. Moving them into the row's widget before
    // the dialog's layout adopts its children makes them one item there instead of two.
    m_cancelButton->setParent(buttons);
    m_attachButton->setParent(buttons);
    auto *buttonRow = new StackLayout(Qt::Horizontal, buttons);
    buttonRow->setStackSpacing(windowSpacing);
    buttonRow->setPackedAtEnd(true);
    buttonRow->adoptChildren();

    auto *layout = new StackLayout(Qt::Vertical, this);
    layout->setMargins(QMarginsF(windowMargin, windowMargin, windowMargin, windowMargin));
    layout->setStackSpacing(windowSpacing);
    layout->adoptChildren();
    StackLayout::ItemRule list;
    list.huggingPriority = 1;
    // Gives 6 + 6 = 12 below the list, twice the spacing used between the other rows.
    list.spacingAfter = windowSpacing + 6;
    layout->setRule(m_tableView, list);

    // The label's width fixes the content's: the window changes only in height.
    setFixedWidth(sizeHint().width());
    setMinimumHeight(260);
    resize(width(), 400);
}

void PZAttachWindowController::bindList()
{
    m_applicationsController = new platform::ArrayController(this);
    m_applicationsController->setSortDescriptors(
        { { QStringLiteral("displayName"), true, compareNames } });
    // Called by hand because an empty field sends no textChanged. It installs the filter before
    // the bindings deliver the first applications, so unwanted ones are not listed even briefly.
    searchTextChanged(QString());

    m_listController = new platform::TreeController;
    m_listModel = new platform::TreeItemModel(m_listController,
        { { QStringLiteral("displayName"), QStringLiteral("icon"), tr("Name") } });
    // Has to come before the selection model is used below: setting a model gives the view a new
    // selection model, and a connection to the earlier one would be lost.
    m_tableView->setModel(m_listModel);

    // First link of the chain: the workspace's list becomes the content of the array controller,
    // whose filtered and sorted result the next binding passes on to the tree controller.
    addBindingWithObject(this, m_applicationsController,
        platform::ArrayController::Key::contentArray, m_workspace,
        PZWorkspace::Key::runningApplications, {}, &bindingsContext);
    addBindingWithObject(this, m_listController, platform::TreeController::Key::contentArray,
        m_applicationsController, platform::ArrayController::Key::arrangedObjects, {},
        &bindingsContext);
    // Nothing is ever removed here; the controller's canRemove merely serves as the button's
    // enabled state. attachApplication still checks the selection for itself.
    addBindingWithObject(this, m_attachButton, QStringLiteral("enabled"), m_applicationsController,
        platform::ArrayController::Key::canRemove, {}, &bindingsContext);

    platform::connectEntry("chooser selection", m_tableView->selectionModel(),
        &QItemSelectionModel::selectionChanged, this,
        &PZAttachWindowController::tableSelectionChanged);
    // One slot serves four signals. The view selects by index while the controller selects by
    // object, so the highlight is set again when rows come, go or move, not only when the
    // selection changes.
    const auto showSelection = &PZAttachWindowController::showControllerSelection;
    platform::connectEntry("chooser selection", m_applicationsController,
        &platform::ArrayController::selectionChanged, this, showSelection);
    platform::connectEntry(
        "chooser selection", m_listModel, &QAbstractItemModel::rowsInserted, this, showSelection);
    platform::connectEntry(
        "chooser selection", m_listModel, &QAbstractItemModel::rowsRemoved, this, showSelection);
    platform::connectEntry(
        "chooser selection", m_listModel, &QAbstractItemModel::rowsMoved, this, showSelection);
    // Brings the list in line with whatever the controller selected while the bindings were made,
    // before these connections existed.
    showControllerSelection();
}

void PZAttachWindowController::searchTextChanged(const QString &text)
{
    // The predicate stays with the controller after this call, so it captures copies of both
    // strings and not the dialog or the argument.
    const QString ownIdentifier = m_ownIdentifier;
    const QString search = text.trimmed();
    m_applicationsController->setFilterPredicate([ownIdentifier, search](const QVariant &object) {
        // An empty search passes every offered application. Otherwise any part of the name matches
        // without regard to case, so " fox " finds "Firefox" after trimming.
        return isOffered(object, ownIdentifier)
            && (search.isEmpty()
                || itemOf(object)->displayName().contains(search, Qt::CaseInsensitive));
    });
}

void PZAttachWindowController::tableSelectionChanged()
{
    // The change was made by showControllerSelection. Writing it back would be an echo, and could
    // drop selected objects whose rows are not in the model at that moment.
    if (m_showingControllerSelection.isLocked())
        return;
    QVariantList selected;
    const QModelIndexList rows = m_tableView->selectionModel()->selectedRows();
    for (const QModelIndex &row : rows) {
        if (const platform::TreeNode *node = m_listModel->nodeForIndex(row))
            selected.append(node->representedObject());
    }
    m_applicationsController->setSelectedObjects(selected);
}

// Rebuilds the highlight from the controller's selected objects. An object without a row yields an
// invalid index and is skipped; with nothing left, ClearAndSelect simply clears the list.
void PZAttachWindowController::showControllerSelection()
{
    const platform::GuardLocker guard(m_showingControllerSelection);
    QItemSelection selection;
    const QVariantList selected = m_applicationsController->selectedObjects();
    for (const QVariant &object : selected) {
        const QModelIndex index
            = m_listModel->indexForNode(m_listController->treeNodeForObject(object));
        if (index.isValid())
            selection.select(index, index);
    }
    QItemSelectionModel *selectionModel = m_tableView->selectionModel();
    selectionModel->select(selection, QItemSelectionModel::ClearAndSelect);
    if (!selection.isEmpty()) {
        // Moves the keyboard's starting point to the selected row. NoUpdate keeps this from
        // altering the selection just made.
        selectionModel->setCurrentIndex(selection.indexes().first(), QItemSelectionModel::NoUpdate);
        m_tableView->scrollTo(selection.indexes().first());
    }
}

void PZAttachWindowController::setConnectedProcessSource(ConnectedProcessSource source)
{
    // Titles are not stored in the model: the delegate asks rowTitle while painting, so a repaint
    // is enough to show what the new source says.
    m_connectedProcessSource = std::move(source);
    m_tableView->viewport()->update();
}

QString PZAttachWindowController::rowTitle(int row) const
{
    const QVariantList arranged = m_applicationsController->arrangedObjects();
    const PZRunningApplicationItem *item
        = row >= 0 && row < arranged.size() ? itemOf(arranged.at(row)) : nullptr;
    if (!item)
        return QString();
    if (m_connectedProcessSource && m_connectedProcessSource(item->processIdentifier()))
        return tr("%1 \u2014 connected").arg(item->displayName());
    return item->displayName();
}

QString PZAttachWindowController::rowToolTip(int row) const
{
    const QVariantList arranged = m_applicationsController->arrangedObjects();
    const PZRunningApplicationItem *item
        = row >= 0 && row < arranged.size() ? itemOf(arranged.at(row)) : nullptr;
    if (!item)
        return QString();
    const QString title = rowTitle(row);
    const std::optional<QString> identifier = m_connectedProcessSource
        ? m_connectedProcessSource(item->processIdentifier())
        : std::nullopt;
    // Not connected and connected without an identifier both give the title alone, which still
    // helps when the row's text is cut short.
    if (!identifier || identifier->isEmpty())
        return title;
    return tr("%1\nApplication identifier: %2")
        .arg(title, platform::shownLine(*identifier, platform::ShownLineLimit));
}

bool PZAttachWindowController::isSheet() const
{
    // The dialog counts as a sheet as long as PZSheet holds a completion block for it.
    return bool(PZSheet::completionBlock(this));
}

// A sheet has to end through PZSheet, while a plain dialog ends through done(). Code 1 stands for
// a choice and 0 for cancel.
void PZAttachWindowController::endWithReturnCode(int returnCode)
{
    if (isSheet())
        PZSheet::endSheetWithReturnCode(this, returnCode);
    else
        done(returnCode);
}

void PZAttachWindowController::attachApplication()
{
    const QVariantList selected = m_applicationsController->selectedObjects();
    const PZRunningApplicationItem *item = selected.isEmpty() ? nullptr : itemOf(selected.first());
    if (!item)
        return;
    // Copied before the dialog ends, so that the delegate's argument does not depend on the item
    // outliving that step.
    const PZRunningApplication application = item->application();
    // Ending runs code outside this class, which may delete the dialog. The guarded pointer is
    // tested before m_delegate is read.
    const QPointer self(this);
    endWithReturnCode(1);
    if (self && m_delegate)
        m_delegate->attachWindowControllerDidSelectApplication(this, application);
}

void PZAttachWindowController::doubleClickTableRow(int clickedRow)
{
    // Taken before the dialog ends, so that the clicked row still refers to the list as it was at
    // the click.
    const QVariantList arranged = m_applicationsController->arrangedObjects();
    const QPointer self(this);
    endWithReturnCode(1);
    if (!self || clickedRow < 0 || clickedRow >= arranged.size())
        return;
    const PZRunningApplicationItem *item = itemOf(arranged.at(clickedRow));
    if (item && m_delegate)
        m_delegate->attachWindowControllerDidSelectApplication(this, item->application());
}

void PZAttachWindowController::cancel()
{
    const QPointer self(this);
    endWithReturnCode(0);
    if (self && m_delegate)
        m_delegate->attachWindowControllerDidSelectCancel(this);
}

// Replaces the base version so that Escape and closing the window take the same path as the Cancel
// button, delegate call included. done() does not call reject(), so this cannot loop.
void PZAttachWindowController::reject()
{
    // Escape enters here from the event loop, and so does closing every window when the
    // application quits, which may itself run within a guarded entry.
    platform::isolatedCall("chooser cancel", [this] { cancel(); });
}

void PZAttachWindowController::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Paired with the call in hideEvent, so applications are followed only while the list can be
    // seen.
    if (m_workspace)
        m_workspace->setFollowing(true);
}

void PZAttachWindowController::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (m_workspace)
        m_workspace->setFollowing(false);
}

bool PZAttachWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tableView->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Returning false leaves other buttons to the list's own handling.
        if (mouse->button() != Qt::LeftButton)
            return false;
        // The event's position is in viewport coordinates, which is what indexAt expects. A click
        // below the last row gives an invalid index and row -1, which doubleClickTableRow checks
        // for.
        const int row = m_tableView->indexAt(mouse->position().toPoint()).row();
        platform::isolatedCall("chooser double-click", [&] { doubleClickTableRow(row); });
        // Keeps the double-click from the list. No member is touched after the call, since the
        // dialog may be gone by then.
        return true;
    }
    // Up and down in the search field move the list's selection.
    if (watched == m_searchField && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // The list handles the key as if it had the focus, while typing stays in the field.
            // Returning true afterwards keeps the field from handling the same key again.
            QCoreApplication::sendEvent(m_tableView, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
