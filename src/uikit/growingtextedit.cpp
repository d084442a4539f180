#include "uikit/growingtextedit.h"

#include "platform/connectentry.h"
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
    platform::connectEntry("PZGrowingTextEdit::textChanged", document(),
        &QTextDocument::contentsChanged, this, [this] {
            m_measures.reset();
            textChanged();
        });
}

QMarginsF PZGrowingTextEdit::drawingEdgeInsets() const
{
    const int frame = frameWidth();
    const QMargins margins = viewportMargins();
    return QMarginsF(frame + margins.left(), frame + margins.top(), frame + margins.right(),
        frame + margins.bottom());
}

qreal PZGrowingTextEdit::textWidth() const
{
    const QMarginsF insets = drawingEdgeInsets();
    return std::max<qreal>(width() - insets.left() - insets.right(), 1);
}

std::unique_ptr<QTextDocument> PZGrowingTextEdit::laidOutText() const
{
    std::unique_ptr<QTextDocument> copy(document()->clone());
    copy->setDefaultFont(document()->defaultFont());
    copy->setDocumentMargin(document()->documentMargin());
    copy->setDefaultTextOption(document()->defaultTextOption());
    copy->setTextWidth(textWidth());
    copy->documentLayout()->documentSize();
    return copy;
}

const PZGrowingTextEdit::Measures &PZGrowingTextEdit::measures() const
{
    const QTextDocument *own = document();
    if (m_measures && m_measures->textWidth == textWidth() && m_measures->font == font()
        && m_measures->documentFont == own->defaultFont()
        && m_measures->documentMargin == own->documentMargin()
        && m_measures->wrapMode == own->defaultTextOption().wrapMode())
        return *m_measures;
    Measures measured { textWidth(), font(), own->defaultFont(), own->documentMargin(),
        own->defaultTextOption().wrapMode() };
    // The widget's own text is measured where it is already laid out at this width (as it is
    // once shown): a copy would lay the whole text out a second time.
    std::unique_ptr<QTextDocument> copy;
    if (own->textWidth() != measured.textWidth)
        copy = laidOutText();
    const QTextDocument *text = copy ? copy.get() : own;
    measured.height = text->documentLayout()->documentSize().height();
    if (measured.height <= 0)
        measured.height = QFontMetricsF(font()).lineSpacing() + 2 * own->documentMargin();
    const QTextBlock block = text->firstBlock();
    // Asking for the block's rectangle lays it out first.
    text->documentLayout()->blockBoundingRect(block);
    const QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() == 0) {
        measured.firstBaseline = text->documentMargin() + QFontMetricsF(font()).ascent();
    } else {
        const QTextLine line = layout->lineAt(0);
        measured.firstBaseline = layout->position().y() + line.y() + line.ascent();
    }
    m_measures = measured;
    return *m_measures;
}

qreal PZGrowingTextEdit::textHeight() const
{
    return measures().height;
}

qreal PZGrowingTextEdit::firstBaseline() const
{
    return measures().firstBaseline;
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
    platform::isolatedCall("PZGrowingTextEdit::resizeEvent", [this, event] {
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
