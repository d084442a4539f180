#include "inspector/inspectorsliver.h"

#include "inspector/childnodes.h"

#include "inspector/inspectorlabel.h"
#include "inspector/inspectorproperty.h"
#include "inspector/sliverlayout.h"
#include "uikit/stackview.h"

namespace {
const char installContext = 0;
const char layoutContext = 0;
} // namespace

PZInspectorSliver::PZInspectorSliver(QObject *owner)
    : PZVisibleInspectorNode(owner)
{ }

PZInspectorSliver::~PZInspectorSliver()
{
    removeAllObservationsForContext(this, &installContext);
    removeAllObservationsForContext(this, &layoutContext);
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
    m_layout = new PZSliverLayout(view);
    setView(view);
    updateView();
}

void PZInspectorSliver::removeRows()
{
    removeAllObservationsForContext(this, &layoutContext);
    if (!m_layout)
        return;
    QList<QWidget *> pairs;
    for (int i = 0; i < m_layout->count(); ++i)
        if (QWidget *widget = m_layout->itemAt(i)->widget();
            qobject_cast<PZHorizontalStackView *>(widget))
            pairs.append(widget);
    m_layout->clear();
    // Editor views leave the sliver (and so their window); pair stacks made here go.
    for (const QList<PZInspectorProperty *> &row : std::as_const(m_rows))
        for (PZInspectorProperty *property : row)
            if (property && property->isViewLoaded()) {
                property->view()->hide();
                property->view()->setParent(nullptr);
            }
    qDeleteAll(pairs);
    if (m_label)
        m_label->hide();
    m_rows.clear();
}

void PZInspectorSliver::updateView()
{
    if (!isViewLoaded())
        return;
    removeRows();
    const QList<PZInspectorProperty *> editors = properties();
    QList<QWidget *> contents;
    for (qsizetype i = 0; i < editors.size(); ++i) {
        PZInspectorProperty *p = editors[i];
        PZInspectorProperty *q = i + 1 < editors.size() ? editors[i + 1] : nullptr;
        if (q && p->canTileIntoColumnsWithProperty(q)
            && p->canTileIntoColumnsWithWidth(ColumnsWidth)
            && q->canTileIntoColumnsWithWidth(ColumnsWidth)) {
            auto *pair = new PZHorizontalStackView(view());
            pair->setSpacing(4);
            pair->setEqualSizes(true);
            p->view()->setParent(pair);
            q->view()->setParent(pair);
            p->view()->show();
            q->view()->show();
            contents.append(pair);
            m_rows.append(QList<PZInspectorProperty *> { p, q });
            ++i;
        } else {
            contents.append(p->view());
            m_rows.append(QList<PZInspectorProperty *> { p });
        }
    }
    m_layout->setRows(contents, m_fullWidth);

    if (!title().isEmpty() && !m_fullWidth) {
        if (!m_label) {
            m_label = PZInspectorLabel::sliverLabel();
            m_label->setObjectName(QStringLiteral("sliverLabel"));
        }
        m_label->setText(title());
        m_layout->setLabel(m_label);
    }

    if (!editors.isEmpty()) {
        PZInspectorProperty *first = editors.first();
        if (QWidget *anchor = first->viewForBaselineAlignment()) {
            if (m_layout->label())
                m_layout->setBaselineAnchor({ anchor, first->baselineOffsetFromView() });
            if (anchor->metaObject()->indexOfProperty("baselineOffsetFromBottom") >= 0) {
                addObservationWithObject(
                    this, anchor, QStringLiteral("baselineOffsetFromBottom"), 0,
                    [self = QPointer(this)](PZBlockObservation *, const QVariantMap &) {
                        if (self && self->isViewLoaded())
                            self->view()->updateConstraints();
                    },
                    &layoutContext);
            }
        }
    }
    view()->updateGeometry();
}

void PZInspectorSliver::updateConstraints()
{
    PZVisibleInspectorNode::updateConstraints();
    if (!m_layout)
        return;
    const QList<PZInspectorProperty *> editors = properties();
    if (editors.isEmpty() || !m_layout->label())
        return;
    PZInspectorProperty *first = editors.first();
    m_layout->setBaselineAnchor(
        { first->viewForBaselineAlignment(), first->baselineOffsetFromView() });
}

void PZInspectorSliver::viewDidInstall()
{
    PZVisibleInspectorNode::viewDidInstall();
    bindHiddenToVisible(view(), &installContext);
    followVisibility(&installContext);
    addObservationWithObject(
        this, this,
        QStringList {
            QStringLiteral("title"), QStringLiteral("fullWidth"), QStringLiteral("properties") },
        PZChangedObservingOption,
        [self = QPointer(this)](PZBlockObservation *, const QVariantMap &) {
            if (self)
                self->updateView();
        },
        &installContext);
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
    removeRows();
}

QList<PZInspectorNode *> PZInspectorSliver::childNodes() const
{
    return nodeList(properties());
}
