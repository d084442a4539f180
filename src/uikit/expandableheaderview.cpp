/*
 * Lays out a triangle and a title over a gradient and turns clicks into expanding and collapsing.
 * A click on the triangle and a left release on the header both end in toggle(), which changes the
 * state through setExpanded() and then calls the delegate. The full title is kept apart from the
 * label, whose text is shortened again whenever the title or the width changes.
 */
#include "uikit/expandableheaderview.h"

#include "platform/connectentry.h"
#include "platform/guardedcall.h"
#include "uikit/disclosuretriangle.h"
#include "uikit/stacklayout.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QLinearGradient &headerGradient()
{
    static const QLinearGradient gradient = [] {
        QLinearGradient g(0, 0, 0, 1);
        // Object mode makes the coordinates relative to the filled rectangle, so one shared
        // gradient fits every size.
        g.setCoordinateMode(QGradient::ObjectMode);
        g.setColorAt(0.0, QColor::fromRgbF(0.925f, 0.933f, 0.973f));
        g.setColorAt(0.499, QColor::fromRgbF(0.878f, 0.894f, 0.945f));
        // Stops at 0.499 and 0.5 make a nearly hard edge at mid height, 9 points down in an
        // 18-point header.
        g.setColorAt(0.5, QColor::fromRgbF(0.859f, 0.875f, 0.929f));
        g.setColorAt(1.0, QColor::fromRgbF(0.741f, 0.757f, 0.82f));
        return g;
    }();
    return gradient;
}

} // namespace

PZExpandableHeaderView::PZExpandableHeaderView(QWidget *parent)
    : QWidget(parent)
    , m_disclosureTriangle(new PZDisclosureTriangle(this))
    , m_nameField(new QLabel(this))
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 11 / 13);
    m_nameField->setFont(bold);
    QPalette palette = m_nameField->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(0.22f, 0.224f, 0.231f));
    m_nameField->setPalette(palette);
    m_nameField->setTextFormat(Qt::PlainText);
    m_nameField->setMinimumWidth(0);
    // Ignoring the label's own width lets the header shrink below its title, which is then elided.
    m_nameField->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    platform::connectEntry("PZExpandableHeaderView", m_disclosureTriangle,
        &QAbstractButton::clicked, this, &PZExpandableHeaderView::toggle);

    auto *layout = new StackLayout(Qt::Horizontal, this);
    layout->setMargins(QMarginsF(4, 0, 0, 0));
    layout->setStackSpacing(3);
    layout->addWidget(m_disclosureTriangle);
    layout->addWidget(m_nameField);
    StackLayout::ItemRule triangle;
    triangle.length = 13;
    triangle.crossStart = 1;
    layout->setRule(m_disclosureTriangle, triangle);
    StackLayout::ItemRule name;
    name.huggingPriority = 1;
    name.crossStart = 2;
    layout->setRule(m_nameField, name);
    setFixedHeight(Height);
}

void PZExpandableHeaderView::setExpanded(bool expanded)
{
    m_expanded = expanded;
    // setChecked() does not emit clicked, so this cannot loop back into toggle(). After a click on
    // the triangle the button has already flipped itself and this changes nothing.
    m_disclosureTriangle->setChecked(expanded);
}

QString PZExpandableHeaderView::title() const
{
    return m_title;
}

void PZExpandableHeaderView::setTitle(const QString &title)
{
    m_title = title;
    updateElidedTitle();
}

QSize PZExpandableHeaderView::sizeHint() const
{
    // Margin, triangle and spacing as set in the constructor, plus the full title rather than the
    // elided one: a title 60 wide asks for 80.
    return QSize(4 + 13 + 3 + m_nameField->fontMetrics().horizontalAdvance(m_title), Height);
}

void PZExpandableHeaderView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), headerGradient());
}

void PZExpandableHeaderView::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging off the header before releasing cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        platform::isolatedCall("PZExpandableHeaderView", [this] { toggle(); });
}

void PZExpandableHeaderView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateElidedTitle();
}

void PZExpandableHeaderView::toggle()
{
    setExpanded(!m_expanded);
    if (m_delegate)
        m_delegate->expandableHeaderViewDidExpand(this, m_expanded);
}

void PZExpandableHeaderView::updateElidedTitle()
{
    // A width of 120 leaves 100 for the title; below 20 the room stays at 0.
    const int room = std::max(0, width() - 4 - 13 - 3);
    m_nameField->setText(m_nameField->fontMetrics().elidedText(m_title, Qt::ElideRight, room));
}
