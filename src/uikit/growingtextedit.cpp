#include "uikit/growingtextedit.h"

#include "platform/guardedcall.h"

#include <QAbstractTextDocumentLayout>
#include <QLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <cmath>

PZGrowingTextEdit::PZGrowingTextEdit(QWidget *parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    setTabChangesFocus(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    document()->setDocumentMargin(2);
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        platform::guardedCall("PZGrowingTextEdit::textChanged", [this] { textChanged(); });
    });
}

QMarginsF PZGrowingTextEdit::drawingEdgeInsets() const
{
    const int frame = frameWidth();
    const QMargins margins = viewportMargins();
    return QMarginsF(frame + margins.left(), frame + margins.top(), frame + margins.right(),
        frame + margins.bottom());
}

std::unique_ptr<QTextDocument> PZGrowingTextEdit::laidOutText() const
{
    std::unique_ptr<QTextDocument> copy(document()->clone());
    copy->setDefaultFont(document()->defaultFont());
    copy->setDocumentMargin(document()->documentMargin());
    copy->setDefaultTextOption(document()->defaultTextOption());
    const QMarginsF insets = drawingEdgeInsets();
    copy->setTextWidth(std::max<qreal>(width() - insets.left() - insets.right(), 1));
    copy->documentLayout()->documentSize();
    return copy;
}

qreal PZGrowingTextEdit::textHeight() const
{
    const auto text = laidOutText();
    const qreal height = text->documentLayout()->documentSize().height();
    if (height > 0)
        return height;
    return QFontMetricsF(font()).lineSpacing() + 2 * document()->documentMargin();
}

qreal PZGrowingTextEdit::firstBaseline() const
{
    const auto text = laidOutText();
    const QTextBlock block = text->firstBlock();
    // Asking for the block's rectangle lays it out first.
    text->documentLayout()->blockBoundingRect(block);
    const QTextLayout *layout = block.layout();
    const qreal margin = text->documentMargin();
    if (!layout || layout->lineCount() == 0)
        return margin + QFontMetricsF(font()).ascent();
    const QTextLine line = layout->lineAt(0);
    return layout->position().y() + line.y() + line.ascent();
}

qreal PZGrowingTextEdit::heightForText(qreal height) const
{
    const QMarginsF insets = drawingEdgeInsets();
    return insets.top() + height + insets.bottom();
}

qreal PZGrowingTextEdit::baselineOffsetFromBottom() const
{
    const qreal total = heightForText(textHeight());
    return total - drawingEdgeInsets().top() - firstBaseline();
}

void PZGrowingTextEdit::invalidateBaselineOffsetFromBottom()
{
    emit baselineOffsetFromBottomChanged();
}

QSize PZGrowingTextEdit::sizeHint() const
{
    m_widthForIntrinsicSize = width();
    return QSize(QTextEdit::sizeHint().width(), int(std::ceil(heightForText(textHeight()))));
}

QSize PZGrowingTextEdit::minimumSizeHint() const
{
    return QSize(QTextEdit::minimumSizeHint().width(), sizeHint().height());
}

void PZGrowingTextEdit::textChanged()
{
    // Ask for the new height now, so the container grows before the next paint and the
    // text never scrolls up by a line first.
    const int height = sizeHint().height();
    if (height != m_lastHeight) {
        m_lastHeight = height;
        updateGeometry();
        if (QWidget *container = parentWidget(); container && container->layout())
            container->layout()->activate();
    }
    invalidateBaselineOffsetFromBottom();
}

void PZGrowingTextEdit::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    platform::guardedCall("PZGrowingTextEdit::resizeEvent", [this, event] {
        verticalScrollBar()->setValue(0);
        // A preferred height asked for during the same layout pass may already have been
        // measured at this width, yet its askers keep what they had: tell them on every change.
        if (event->size().width() == event->oldSize().width())
            return;
        updateGeometry();
        invalidateBaselineOffsetFromBottom();
    });
}

void PZGrowingTextEdit::scrollContentsBy(int dx, int dy)
{
    // The control is as tall as its text: nothing is ever out of view.
    if (verticalScrollBar()->value() != 0) {
        verticalScrollBar()->setValue(0);
        return;
    }
    QTextEdit::scrollContentsBy(dx, dy);
}
