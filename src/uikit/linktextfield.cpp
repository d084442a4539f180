/*
 * Finds the link runs in a laid-out copy of the text, turns them into rectangles line by line, and
 * tests the mouse position against these to set the pointer and open links. The rectangles are
 * worked out again for each mouse move and left-button release, so no stored geometry can go stale
 * when the text or width changes.
 */
#include "uikit/linktextfield.h"

#include "platform/guardedcall.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextLayout>

namespace {

struct LinkRun
{
    int start = 0;
    int end = 0;
    QString url;
};

// Joins touching fragments that share an address, since a format change inside a link splits it: 5
// to 9 and 9 to 12 become one run, 5 to 12. A link that continues in the next paragraph gives a
// second run, as the paragraph separator takes up one position between them.
QList<LinkRun> linkRuns(const QTextDocument *document)
{
    QList<LinkRun> runs;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isAnchor() || format.anchorHref().isEmpty())
                continue;
            const int start = fragment.position();
            const int end = start + fragment.length();
            if (!runs.isEmpty() && runs.last().end == start
                && runs.last().url == format.anchorHref()) {
                runs.last().end = end;
                continue;
            }
            runs.append({ start, end, format.anchorHref() });
        }
    }
    return runs;
}

} // namespace

PZLinkTextField::PZLinkTextField(QWidget *parent)
    : PZGrowingTextField(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFrameStyle(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    // Without tracking, moves arrive only while a button is held, and the pointer would not change
    // on hovering.
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

bool PZLinkTextField::isOpenable(const QUrl &url)
{
    // A link without a scheme, such as a bare path, has an empty one here and is refused.
    const QString scheme = url.scheme().toLower();
    return url.isValid()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https")
            || scheme == QLatin1String("mailto"));
}

QList<PZLinkInfo> PZLinkTextField::linkInfos() const
{
    QList<PZLinkInfo> infos;
    // Owns the document that the blocks, layouts and lines below point into, so it has to outlive
    // the loops.
    const auto laidOut = laidOutText();
    const QTextDocument *text = laidOut.get();
    QAbstractTextDocumentLayout *documentLayout = text->documentLayout();
    const QPointF offset(drawingEdgeInsets().left(), drawingEdgeInsets().top());
    for (const LinkRun &run : linkRuns(text)) {
        for (QTextBlock block = text->findBlock(run.start);
             block.isValid() && block.position() < run.end; block = block.next()) {
            // Called for its effect, not its result: the document is laid out lazily, and this
            // makes sure the block's lines exist before they are read.
            documentLayout->blockBoundingRect(block);
            const QTextLayout *layout = block.layout();
            // Lines count characters from the start of their block. For a block at 100 and a run
            // from 110 to 130 this gives 10 to 30; if the first line holds 20 characters, it gets
            // 10 to 20 and the second 20 to 30.
            const int from = std::max(run.start, block.position()) - block.position();
            const int to = std::min(run.end, block.position() + block.length()) - block.position();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const int lineStart = std::max(from, line.textStart());
                const int lineEnd = std::min(to, line.textStart() + line.textLength());
                if (lineStart >= lineEnd)
                    continue;
                const qreal left = line.cursorToX(lineStart);
                const qreal right = line.cursorToX(lineEnd);
                const QRectF rect(left, line.y(), right - left, line.height());
                // A line's coordinates are relative to its block's layout, so the layout's
                // position and the field's insets are added.
                infos.append({ run.start, run.end - run.start, run.url,
                    rect.translated(layout->position() + offset) });
            }
        }
    }
    return infos;
}

QPointF PZLinkTextField::fieldPosition(const QMouseEvent *event) const
{
    // The event's position is relative to the viewport, while the link rectangles are relative to
    // the field.
    return event->position() + viewport()->pos();
}

void PZLinkTextField::mouseMoveEvent(QMouseEvent *event)
{
    platform::isolatedCall("PZLinkTextField::mouseMoveEvent", [this, event] {
        const QPointF point = fieldPosition(event);
        const QList<PZLinkInfo> infos = linkInfos();
        const bool overLink = std::any_of(infos.begin(), infos.end(),
            [&point](const PZLinkInfo &info) { return info.rect.contains(point); });
        viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
    });
}

void PZLinkTextField::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void PZLinkTextField::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    platform::isolatedCall("PZLinkTextField::mouseReleaseEvent", [this, event] {
        const QPointF point = fieldPosition(event);
        for (const PZLinkInfo &info : linkInfos()) {
            if (!info.rect.contains(point))
                continue;
            const QUrl url(info.url);
            // Goes on to the next area, so a refused link does not keep another one under the same
            // point from opening.
            if (!isOpenable(url))
                continue;
            QDesktopServices::openUrl(url);
            emit linkOpened(url);
        }
    });
}
