/*
 * Stacks section views with a separator between neighbours, and hides each separator along with
 * the section below it. loadView creates the separators, and viewDidInstall pairs them with the
 * sections by index, so both rely on the same section order. The bindings last until uninstall.
 */
#include "inspector/inspectorslice.h"

#include "inspector/childnodes.h"

#include "uikit/separator.h"
#include "uikit/stackview.h"

namespace {
const char installContext = 0;
}

PZInspectorSlice::PZInspectorSlice(QObject *owner)
    : PZVisibleInspectorNode(owner)
{
    bindAndConfigure();
}

PZInspectorSlice::~PZInspectorSlice()
{
    removeAllObservationsForContext(this, &installContext);
    // Pairs with bindAndConfigure in the constructor; unlike the bindings made at install, that
    // setup spans the slice's whole life.
    unbindAndTearDown();
}

QList<PZInspectorSection *> PZInspectorSlice::sections() const
{
    return liveNodes(m_sections);
}

void PZInspectorSlice::setSections(const QList<PZInspectorSection *> &sections)
{
    // Nothing is announced or rebuilt here, so sections have to be set before the view loads to
    // appear in it.
    m_sections.clear();
    for (PZInspectorSection *section : sections) {
        if (!section)
            continue;
        section->setParent(this);
        m_sections.append(section);
    }
}

QColor PZInspectorSlice::alternateBackgroundColor()
{
    return QColor::fromRgbF(0.871f, 0.871f, 0.871f);
}

void PZInspectorSlice::loadView()
{
    auto *stack = new PZVerticalStackView;
    stack->setObjectName(QStringLiteral("slice"));
    m_sectionsView = stack;
    setView(stack);
    m_separators.clear();
    const QList<PZInspectorSection *> all = sections();
    for (qsizetype i = 0; i < all.size(); ++i) {
        // The separator joins the stack before its section does, which puts the line above it.
        // Three sections get two separators, and only index 1 can turn grey.
        if (i >= 1) {
            auto *separator = new PZSeparator(stack);
            m_separators.append(separator);
        }
        QWidget *sectionView = all[i]->view();
        if (m_alternating && i % 2 == 1)
            all[i]->view()->setBackgroundColor(alternateBackgroundColor());
        sectionView->setParent(stack);
        sectionView->show();
    }
}

void PZInspectorSlice::viewDidInstall()
{
    PZVisibleInspectorNode::viewDidInstall();
    bindHiddenToVisible(view(), &installContext);
    const QList<PZInspectorSection *> all = sections();
    // Separator i - 1 belongs to section i. The second bound matters when sections were added
    // after the build: with four sections and two separators, the loop stops at i = 3.
    for (qsizetype i = 1; i < all.size() && i - 1 < m_separators.size(); ++i)
        bindHiddenToNegatedKey(
            this, m_separators[i - 1], all[i], PZInspectorSection::Key::visible, &installContext);
    updateVisible();
}

void PZInspectorSlice::viewWillUninstall()
{
    PZVisibleInspectorNode::viewWillUninstall();
    removeAllObservationsForContext(this, &installContext);
}

QList<PZInspectorNode *> PZInspectorSlice::childNodes() const
{
    return nodeList(sections());
}
