/*
 * Arranges property editors in rows beside an optional label. updateView does the whole rebuild:
 * it detaches the previous rows, pairs neighbours that fit side by side, and fills a horizontal
 * layout with the label and the stack of rows. loadView runs it first, and changes to title,
 * fullWidth or properties run it again while installed. placeLabel then ties the label to the
 * first editor's baseline, and updateConstraints repeats just that step.
 */
#include "inspector/inspectorsliver.h"

#include "inspector/childnodes.h"

#include "inspector/inspectorlabel.h"
#include "inspector/inspectorproperty.h"
#include "uikit/stacklayout.h"
#include "uikit/stackview.h"

namespace {
const char installContext = 0;
} // namespace

PZInspectorSliver::PZInspectorSliver(QObject *owner)
    : PZVisibleInspectorNode(owner)
{ }

PZInspectorSliver::~PZInspectorSliver()
{
    removeAllObservationsForContext(this, &installContext);
}

void PZInspectorSliver::setFullWidth(bool fullWidth)
{
    if (fullWidth == m_fullWidth)
        return;
    m_fullWidth = fullWidth;
    emit fullWidthChanged();
}

QList<PZInspectorProperty *> PZInspectorSliver::properties() const
{
    return liveNodes(m_properties);
}

void PZInspectorSliver::setProperties(const QList<PZInspectorProperty *> &properties)
{
    if (adoptNodes(this, m_properties, properties))
        emit propertiesChanged();
}

QWidget *PZInspectorSliver::label() const
{
    return m_label;
}

void PZInspectorSliver::loadView()
{
    auto *view = new PZView;
    view->setObjectName(QStringLiteral("sliver"));
    // The layout and the rows view belong to this view, so the raw pointers to them hold only as
    // long as it lives.
    m_layout = new StackLayout(Qt::Horizontal, view);
    m_rowsView = new PZVerticalStackView(view);
    m_rowsView->setObjectName(QStringLiteral("sliverRows"));
    setView(view);
    updateView();
}

void PZInspectorSliver::removeRows()
{
    if (!m_layout)
        return;
    // Deleting a layout item leaves its widget alive, so the label and the rows view can be added
    // again by the next rebuild.
    while (QLayoutItem *item = m_layout->takeAt(0))
        delete item;
    // Editor views leave the sliver (and so their window); pair stacks made here go.
    const QList<QWidget *> pairs = m_rowsView->findChildren<QWidget *>(
        QStringLiteral("sliverPair"), Qt::FindDirectChildrenOnly);
    for (const QList<PZInspectorProperty *> &row : std::as_const(m_rows))
        for (PZInspectorProperty *property : row)
            if (property && property->isViewLoaded()) {
                property->view()->hide();
                property->view()->setParent(nullptr);
            }
    // This has to follow the loop above: a pair deletes its child widgets, and until they are
    // detached those include the editors' own views.
    qDeleteAll(pairs);
    // The label is kept for the next rebuild, but hidden, since that rebuild may not want one.
    if (m_label)
        m_label->hide();
    m_rows.clear();
}

// Two neighbours in one row of equal halves, the second on the first's effective baseline.
QWidget *PZInspectorSliver::pairRow(PZInspectorProperty *p, PZInspectorProperty *q)
{
    auto *pair = new PZHorizontalStackView;
    pair->setObjectName(QStringLiteral("sliverPair"));
    pair->setSpacing(ColumnSpacing);
    pair->setEqualSizes(true);
    p->view()->setParent(pair);
    q->view()->setParent(pair);
    p->view()->show();
    q->view()->show();
    // Each half takes its share of the row, not just the editor's own width.
    StackLayout::ItemRule half;
    half.huggingPriority = 1;
    pair->setRule(p->view(), half);
    QWidget *pBaseline = p->viewForBaselineAlignment();
    QWidget *qBaseline = q->viewForBaselineAlignment();
    StackLayout::ItemRule rule = half;
    if (pBaseline && qBaseline) {
        rule.baselineAnchor = pBaseline;
        rule.baselineView = qBaseline;
        // The difference lines up the effective baselines, not those of the bare widgets: offsets
        // of 3 for p and 1 for q give 2. When either baseline view is missing, q keeps the plain
        // half rule.
        rule.baselineOffset = p->baselineOffsetFromView() - q->baselineOffsetFromView();
        // Beats p's own placement: when q's baseline lies deeper, p moves down instead.
        rule.baselinePriority = StackLayout::SpacingPriority + 1;
    }
    pair->setRule(q->view(), rule);
    return pair;
}

void PZInspectorSliver::updateView()
{
    if (!isViewLoaded())
        return;
    removeRows();
    const QList<PZInspectorProperty *> editors = properties();
    // Whether two editors fit side by side is answered by their controls: build them first.
    for (PZInspectorProperty *editor : editors)
        editor->view();
    // Pairing runs from the front and looks one editor ahead. Of A, B and C, if A and B fit
    // together they form one row, the extra ++i skips B, and C stands alone. If A and B do not
    // fit, A gets its own row and B is tried with C.
    for (qsizetype i = 0; i < editors.size(); ++i) {
        PZInspectorProperty *p = editors[i];
        PZInspectorProperty *q = i + 1 < editors.size() ? editors[i + 1] : nullptr;
        // q is null for the last editor. The pair needs p's consent to q and room for both, so one
        // editor that is too wide puts p in a row of its own.
        if (q && p->canTileIntoColumnsWithProperty(q)
            && p->canTileIntoColumnsWithWidth(ColumnsWidth)
            && q->canTileIntoColumnsWithWidth(ColumnsWidth)) {
            pairRow(p, q)->setParent(m_rowsView);
            m_rows.append(QList<PZInspectorProperty *> { p, q });
            ++i;
        } else {
            p->view()->setParent(m_rowsView);
            m_rows.append(QList<PZInspectorProperty *> { p });
        }
    }
    // Reparenting hides a widget in Qt, so pairs and single editors alike must be shown here.
    for (QWidget *row : m_rowsView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        row->show();

    // A full-width sliver or one without editors shows no label even when it has a title.
    const bool labelled = !title().isEmpty() && !m_fullWidth && !editors.isEmpty();
    if (labelled) {
        if (!m_label) {
            m_label = PZInspectorLabel::sliverLabel();
            m_label->setObjectName(QStringLiteral("sliverLabel"));
            m_label->setParent(view());
        }
        m_label->setText(title());
        m_label->show();
        m_layout->addWidget(m_label);
    }
    m_layout->addWidget(m_rowsView);
    // Editors start at the same x with or without a label. Labelled, the margin is 0, the label
    // takes 79 and the spacing adds 82 - 79 = 3, which makes 82; unlabelled, the margin alone is
    // 82. Full width starts at 4.
    const int leading = m_fullWidth ? FullWidthInset : labelled ? 0 : EditorInset;
    m_layout->setMargins(QMarginsF(leading, 0, TrailingInset, 0));
    m_layout->setStackSpacing(EditorInset - LabelWidth);
    StackLayout::ItemRule rows;
    rows.huggingPriority = 1;
    m_layout->setRule(m_rowsView, rows);
    // Must come after the label has been added, because placeLabel ignores a label that is not in
    // the layout.
    placeLabel();
    view()->updateGeometry();
}

// The label's column, its baseline on the first editor's effective one.
void PZInspectorSliver::placeLabel()
{
    // A label left from an earlier build may still exist while hidden and out of the layout;
    // indexOf then gives -1 and there is nothing to place.
    if (!m_label || m_layout->indexOf(m_label) < 0)
        return;
    StackLayout::ItemRule rule;
    rule.length = LabelWidth;
    rule.crossAtStart = true;
    const QList<PZInspectorProperty *> editors = properties();
    if (!editors.isEmpty()) {
        rule.baselineAnchor = editors.first()->viewForBaselineAlignment();
        rule.baselineOffset = editors.first()->baselineOffsetFromView();
    }
    // Compares the fields that tell a placed label from a new one or follow the first editor.
    // crossAtStart is set to true in each rule built here, so it needs no check.
    const StackLayout::ItemRule present = m_layout->rule(m_label);
    // Setting a rule lays the sliver out again, which asks for this once more.
    if (present.length == rule.length && present.baselineAnchor == rule.baselineAnchor
        && present.baselineOffset == rule.baselineOffset)
        return;
    m_layout->setRule(m_label, rule);
}

void PZInspectorSliver::updateConstraints()
{
    PZVisibleInspectorNode::updateConstraints();
    // Reads the first editor's baseline view and offset afresh, so the label follows when either
    // has changed since the last rebuild.
    placeLabel();
}

void PZInspectorSliver::viewDidInstall()
{
    PZVisibleInspectorNode::viewDidInstall();
    bindHiddenToVisible(view(), &installContext);
    followVisibility(&installContext);
    // No delayed option is passed here, unlike in the section's observation of its title and
    // members.
    addObservationWithObject(this, this,
        QStringList { Key::title, Key::fullWidth, Key::properties }, PZChangedObservingOption,
        &PZInspectorSliver::updateView, &installContext);
    view()->updateConstraints();
}

void PZInspectorSliver::viewWillUninstall()
{
    PZVisibleInspectorNode::viewWillUninstall();
    removeAllObservationsForContext(this, &installContext);
}

void PZInspectorSliver::viewWillUnload()
{
    PZVisibleInspectorNode::viewWillUnload();
    // Takes the editors' views out before the sliver's view goes, as its deletion would take them
    // along.
    removeRows();
}

QList<PZInspectorNode *> PZInspectorSliver::childNodes() const
{
    return nodeList(properties());
}
