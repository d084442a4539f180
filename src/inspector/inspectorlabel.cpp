/*
 * Builds the two caption styles from the application font and paints their single line itself.
 * Both factories return a label without a parent, so the caller has to place it in a widget or
 * delete it.
 */
#include "inspector/inspectorlabel.h"

#include <QApplication>
#include <QPainter>

PZInspectorLabel::PZInspectorLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

qreal PZInspectorLabel::smallControlFontSize()
{
    // The platform's regular and small control sizes stand as 13 to 11.
    const QFont font = QApplication::font();
    // A font sized in pixels reports a point size of -1, so 10 stands in.
    const qreal regular = font.pointSizeF() > 0 ? font.pointSizeF() : 10;
    // An application font of 13 points gives 11, and the sliver's caption then 10.
    return regular * 11 / 13;
}

PZInspectorLabel *PZInspectorLabel::sliverLabel()
{
    auto *label = new PZInspectorLabel;
    QFont font = QApplication::font();
    font.setPointSizeF(smallControlFontSize() - 1);
    label->setFont(font);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    label->setPalette(palette);
    return label;
}

PZInspectorLabel *PZInspectorLabel::sectionLabel()
{
    auto *label = new PZInspectorLabel;
    QFont font = QApplication::font();
    font.setPointSizeF(smallControlFontSize());
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(0.25f, 0.25f, 0.25f));
    label->setPalette(palette);
    return label;
}

QSize PZInspectorLabel::minimumSizeHint() const
{
    // A minimum width of zero lets a layout squeeze the label below its text; paintEvent then
    // shortens what is drawn.
    return { 0, sizeHint().height() };
}

void PZInspectorLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QRect area = contentsRect();
    painter.drawText(area, int(alignment()) | Qt::TextSingleLine,
        fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}
