/*
 * Keeps the name filter and the three kind switches in step between memory, the user defaults and
 * the widgets of the search bar. The constructor loads the stored values; later a user's edit
 * changes the field, emits changed(), then stores the value and refreshes the icon, and for a kind
 * switch the menu marks. A listener that answers changed() gets the matching predicate from
 * buildPredicate(). The widgets are held by QPointer, so a refresh before the bar exists, or after
 * it is deleted, does nothing.
 */
#include "app/outlinefilter.h"

#include "app/columnbars.h"
#include "app/preferencekeys.h"
#include "connection/interfacetreenode.h"
#include "inspector/imagenamed.h"
#include "platform/connectentry.h"
#include "platform/userdefaults.h"
#include "uikit/actionbar.h"
#include "uikit/actionbaritem.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include <vector>

namespace {

platform::UserDefaults *filterDefaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

// Whether the node or one below it passes the filter: what keeps a node among the rows.
bool passesBelow(const PZInterfaceTreeNode *node, const PZTreeNodePredicate &filter)
{
    // A stack of its own rather than recursion, so a deep tree can't exhaust the call stack. The
    // node itself is tested first, and the search ends at the first match. The pointers are
    // borrowed: the tree must not change meanwhile.
    std::vector<const PZInterfaceTreeNode *> pending { node };
    while (!pending.empty()) {
        const PZInterfaceTreeNode *current = pending.back();
        pending.pop_back();
        if (filter.evaluate(current))
            return true;
        for (const PZInterfaceTreeNodePtr &child : current->childNodes())
            pending.push_back(child.get());
    }
    return false;
}

} // namespace

// The fields are set without emitting changed() and no predicate is built, so the owner must apply
// the restored filters itself.
PZOutlineFilter::PZOutlineFilter(QObject *parent)
    : QObject(parent)
{
    m_constraintsFilter = filterDefaults()->boolForKey(QString(PZFilterConstraintsKey));
    m_cellsFilter = filterDefaults()->boolForKey(QString(PZFilterCellsKey));
    m_layersFilter = filterDefaults()->boolForKey(QString(PZFilterLayersKey));
    m_text = filterDefaults()->stringForKey(QString(PZFilterStringKey));
}

PZTreeNodePredicatePtr PZOutlineFilter::buildPredicate()
{
    // The only place that sets m_predicate: after a filter changes, predicate() still returns the
    // old one until this runs.
    m_predicate = PZTreeNodePredicate::outlineFilter(
        m_text, m_constraintsFilter, m_cellsFilter, m_layersFilter);
    return m_predicate;
}

void PZOutlineFilter::setText(const QString &text)
{
    m_text = text;
    // Emitted once m_text is new but before it is stored: a slot called directly must read text(),
    // not the user defaults, which still hold the previous text.
    emit changed();
    filterDefaults()->setValue(QString(PZFilterStringKey), m_text);
    updateImage();
}

void PZOutlineFilter::toggleConstraints()
{
    setKindFilter(m_constraintsFilter, PZFilterConstraintsKey);
}

void PZOutlineFilter::toggleCells()
{
    setKindFilter(m_cellsFilter, PZFilterCellsKey);
}

void PZOutlineFilter::toggleLayers()
{
    setKindFilter(m_layersFilter, PZFilterLayersKey);
}

// The reference is to one of the three members, so flipping it changes the filter itself. The key
// must belong to that same member, or the next run would restore the wrong switch.
void PZOutlineFilter::setKindFilter(bool &filter, QLatin1StringView key)
{
    filter = !filter;
    emit changed();
    filterDefaults()->setValue(QString(key), filter);
    updateMenuMarks();
    updateImage();
}

void PZOutlineFilter::clearText()
{
    // QLineEdit::clear() does not emit textEdited, so setText() is not reached: nothing is stored
    // and changed() stays silent. That is why m_text has to be emptied separately.
    if (m_searchField)
        m_searchField->clear();
    m_text.clear();
    updateImage();
}

bool PZOutlineFilter::isHiddenOnlyByText(const PZInterfaceTreeNode *node) const
{
    if (m_text.isEmpty())
        return false;
    // The same filters with an empty text. A null result means that no kind filter is on, which
    // leaves the text as the only thing that can hide the node. The node's name is never tested
    // here, so the answer has meaning only for a node already known to be hidden.
    const PZTreeNodePredicatePtr kinds = PZTreeNodePredicate::outlineFilter(
        QString(), m_constraintsFilter, m_cellsFilter, m_layersFilter);
    return !kinds || passesBelow(node, *kinds);
}

PZActionBar *PZOutlineFilter::createSearchBar()
{
    auto *bar = new PZActionBar;
    bar->setEdgeInsets({ 0, 4, 0, 6 });

    auto *field = new QLineEdit(bar);
    field->setText(m_text);
    field->setClearButtonEnabled(true);
    field->setPlaceholderText(tr("Filter"));
    field->setToolTip(tr("Show items with matching name"));
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    platform::connectEntry(
        "PZOutlineFilter", field, &QLineEdit::textEdited, this, &PZOutlineFilter::setText);

    auto *menu = new QMenu(field);
    // Each entry ties a title to its toggle and to the address of the member that will hold the
    // action, so the loop below can fill in the members that updateMenuMarks() reads.
    const struct
    {
        QString title;
        void (PZOutlineFilter::*toggle)();
        QPointer<QAction> *action;
    } filters[] = {
        { tr("Filter Constraints"), &PZOutlineFilter::toggleConstraints, &m_constraintsAction },
        { tr("Filter Cells"), &PZOutlineFilter::toggleCells, &m_cellsAction },
        { tr("Filter Layers"), &PZOutlineFilter::toggleLayers, &m_layersAction },
    };
    for (const auto &filter : filters) {
        QAction *action = menu->addAction(filter.title);
        action->setCheckable(true);
        platform::connectEntry("PZOutlineFilter", action, &QAction::triggered, this, filter.toggle);
        *filter.action = action;
    }
    platform::connectEntry(
        "PZOutlineFilter", menu, &QMenu::aboutToShow, this, &PZOutlineFilter::updateMenuMarks);
    QAction *opener = field->addAction(imageNamed(u"PZFilter"), QLineEdit::LeadingPosition);
    opener->setToolTip(tr("Filters"));
    // Opens the menu at the lower left corner of the field; popup() returns at once, without
    // waiting for a choice.
    platform::connectEntry("PZOutlineFilter", opener, &QAction::triggered, field,
        [field, menu] { menu->popup(field->mapToGlobal(QPoint(0, field->height()))); });
    m_menu = menu;
    m_menuAction = opener;
    // Matches the plain image the opener was just given. If an earlier bar had left this true,
    // updateImage() below would see no difference and a new bar with filters on would keep the
    // plain image.
    m_imageOn = false;
    m_searchField = field;
    PZActionBarItem *fieldItem = PZColumnBars::createViewItem(field, bar);
    fieldItem->setEdgeInsets({ 1, 3, 1, 6 });
    bar->setItems({ fieldItem });
    m_searchBar = bar;
    updateMenuMarks();
    updateImage();
    return bar;
}

bool PZOutlineFilter::isOn() const
{
    return !m_text.isEmpty() || m_constraintsFilter || m_cellsFilter || m_layersFilter;
}

// The image is loaded only when the filters turn on or off, not on every keystroke.
void PZOutlineFilter::updateImage()
{
    const bool on = isOn();
    // m_imageOn must change only together with the icon, so it is left alone while there is no
    // action to show it.
    if (!m_menuAction || m_imageOn == on)
        return;
    m_imageOn = on;
    m_menuAction->setIcon(imageNamed(on ? u"PZFilterOn" : u"PZFilter"));
}

void PZOutlineFilter::updateMenuMarks()
{
    // setChecked() does not emit triggered, so setting a mark here doesn't call the toggle and
    // flip the filter back.
    if (m_constraintsAction)
        m_constraintsAction->setChecked(m_constraintsFilter);
    if (m_cellsAction)
        m_cellsAction->setChecked(m_cellsFilter);
    if (m_layersAction)
        m_layersAction->setChecked(m_layersFilter);
}
