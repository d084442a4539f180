/*
 * Keeps the content as a flat row of items, where a rounded token is one item and plain text is
 * one item per character; caret and anchor are indexes between those items. Code and user input
 * both end in contentChanged, which clamps the two indexes and asks for a new size and a repaint;
 * typing, deleting, cutting, pasting and dropping pass through userDidEdit first, so the delegate
 * can restyle the text. Geometry isn't stored: painting, hit testing and size hints call layout()
 * for a given width, and so agree on where lines break.
 */
#include "uikit/tokenfield.h"

#include "platform/connectentry.h"
#include "uikit/tokenpasteboard.h"

#include "platform/assertion.h"
#include "platform/guardedcall.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <utility>

namespace {

constexpr int tokenPadding = 6; // text to token edge, horizontally
constexpr int arrowWidth = 11; // menu arrow area at a token's right end
constexpr int tokenMargin = 1; // space around a token, so neighbours stay apart
// Vertical space between wrapped lines. layout, heightForWidth and positionAt all count on it, so
// the three must change together.
constexpr int lineGap = 2;

// Interpolates each colour channel on its own: an amount of 0 gives a, 1 gives b, and 0.16 between
// 1.0 and 0.0 gives 0.84. The alpha of both colours is dropped and the result is opaque.
QColor mixed(const QColor &a, const QColor &b, qreal amountOfB)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * amountOfB),
        float(a.greenF() + (b.greenF() - a.greenF()) * amountOfB),
        float(a.blueF() + (b.blueF() - a.blueF()) * amountOfB));
}

// Tells keys that insert text from keys that only carry a control character, such as Tab or
// Backspace, whose text is not printable. An empty text, as from a bare Shift, doesn't count
// either.
bool isTypedText(const QString &text)
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

} // namespace

// The geometry of the items for one width. It goes stale as soon as the items, the font, the frame
// or the width change, so callers build one, use it and drop it.
struct PZTokenField::Layout
{
    // Runs parallel to m_items: the rectangle at an index belongs to the item at that index.
    QList<QRect> rects;
    int lineHeight = 0;
    int lineCount = 1;
    // Only the left, top and right edges mean anything, because layout() builds it with an
    // arbitrary large height.
    QRect content;

    // Where the caret stands before the item at the position (after the last one at the end).
    QRect caretRect(qsizetype position) const
    {
        // A position at a wrap belongs to the item after it, so the caret shows at the start of
        // the lower line rather than at the end of the upper one.
        if (position < rects.size())
            return { rects[position].left(), rects[position].top(), 1, lineHeight };
        // One pixel in from the edge, where the placeholder text starts too.
        if (rects.isEmpty())
            return { content.left() + 1, content.top(), 1, lineHeight };
        // QRect::right() is the last pixel inside the rectangle, so one more is the first free
        // column after the item.
        const QRect &last = rects.back();
        return { last.right() + 1, last.top(), 1, lineHeight };
    }
};

PZTokenField::PZTokenField(QWidget *parent)
    : QWidget(parent)
{
    // The height depends on how the items wrap, so a parent layout has to ask heightForWidth
    // instead of relying on one fixed hint.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    setAcceptDrops(true);
    setBackgroundRole(QPalette::Base);
}

PZTokenField::~PZTokenField() = default;

void PZTokenField::setDelegate(PZTokenFieldDelegate *delegate)
{
    // Read before the items are rebuilt, since the token list is derived from them. Neighbouring
    // plain characters come back as one token, so the new delegate judges whole runs, not single
    // letters.
    const PZTokenList content = tokens();
    m_delegate = delegate;
    m_items = itemsForTokens(content);
    contentChanged();
}

PZTokenList PZTokenField::tokens() const
{
    return tokensInRange(0, m_items.size());
}

// Covers the half-open range from..to and joins neighbouring plain items. The items "a", "b",
// rounded "MMM", "c" give the tokens "ab", "MMM", "c".
PZTokenList PZTokenField::tokensInRange(qsizetype from, qsizetype to) const
{
    PZTokenList tokens;
    QString run;
    for (qsizetype i = from; i < to; ++i) {
        const Item &item = m_items[i];
        if (!item.rounded) {
            run += item.token.value();
            continue;
        }
        // The collected run has to go out before the rounded token to keep the order; the exchange
        // also empties it for the text that follows.
        if (!run.isEmpty())
            tokens.append(PZToken(std::exchange(run, QString())));
        tokens.append(item.token);
    }
    if (!run.isEmpty())
        tokens.append(PZToken(run));
    return tokens;
}

// Item positions don't survive a restyling, but text offsets do, so the selection is carried over
// as offsets. If "MMM" was three typed characters with the caret at position 3 and comes back as
// one rounded token, offset 3 becomes position 1.
void PZTokenField::setTokens(const PZTokenList &tokens)
{
    const bool forward = m_caret >= m_anchor;
    // Both offsets must be measured on the old items, before the next assignment replaces them.
    const qsizetype startOffset = textOffset(std::min(m_anchor, m_caret));
    const qsizetype endOffset = textOffset(std::max(m_anchor, m_caret));
    const bool empty = startOffset == endOffset;
    m_items = itemsForTokens(tokens);
    // A selection edge that falls inside a token moves outwards, the start to the token's front
    // and the end to its back, so the token is selected whole. A bare caret inside a token goes
    // behind it.
    const qsizetype start = positionForTextOffset(startOffset, empty);
    const qsizetype end = empty ? start : positionForTextOffset(endOffset, true);
    // Puts anchor and caret back on their former sides, so a following Shift+arrow moves the same
    // end as before.
    m_anchor = forward ? start : end;
    m_caret = forward ? end : start;
    contentChanged();
}

// Asks the delegate for style, display text and menu once per token and stores the answers;
// painting and hit testing then use the stored ones. Without a delegate each token is rounded and
// shows its own text.
QList<PZTokenField::Item> PZTokenField::itemsForTokens(const PZTokenList &tokens)
{
    QList<Item> items;
    for (const PZToken &token : tokens) {
        const bool rounded = !m_delegate
            || m_delegate->styleForToken(this, token) == PZTokenFieldDelegate::TokenStyle::Rounded;
        if (!rounded) {
            // Plain text is split so that the caret can stand between any two characters.
            for (QChar character : token.value())
                items.append(plainItem(character));
            continue;
        }
        Item item;
        item.token = token;
        item.rounded = true;
        item.display = m_delegate ? m_delegate->displayStringForToken(this, token) : token.value();
        item.hasMenu = m_delegate && m_delegate->hasMenuForToken(this, token);
        items.append(item);
    }
    return items;
}

PZTokenField::Item PZTokenField::plainItem(QChar character) const
{
    Item item;
    item.token = PZToken(QString(character));
    // A tab or line break is drawn as a space, while the token keeps the real character for
    // tokens() and the clipboard.
    item.display = character.isSpace() ? QStringLiteral(" ") : QString(character);
    return item;
}

// Sums the text lengths of the items before the position, so a rounded "MMM" counts three although
// it is a single position. A position past the end gives the length of the whole text.
qsizetype PZTokenField::textOffset(qsizetype position) const
{
    qsizetype offset = 0;
    for (qsizetype i = 0; i < position && i < m_items.size(); ++i)
        offset += m_items[i].token.value().size();
    return offset;
}

// The position at that offset of the text; an offset inside a token snaps to one of its ends.
qsizetype PZTokenField::positionForTextOffset(qsizetype offset, bool snapToEnd) const
{
    // With tokens of lengths 3 and 2, offset 3 is the boundary at position 1. Offset 4 lies inside
    // the second token and gives position 1, or 2 with snapToEnd. Offsets beyond the text give the
    // end position.
    qsizetype accumulated = 0;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (accumulated >= offset)
            return i;
        const qsizetype next = accumulated + m_items[i].token.value().size();
        if (offset < next)
            return snapToEnd ? i + 1 : i;
        accumulated = next;
    }
    return m_items.size();
}

void PZTokenField::setPlaceholderText(const QString &text)
{
    if (text == m_placeholder)
        return;
    m_placeholder = text;
    update();
    emit placeholderTextChanged();
}

void PZTokenField::setEditable(bool editable)
{
    if (editable == m_editable)
        return;
    m_editable = editable;
    setCursor(editable ? Qt::IBeamCursor : Qt::ArrowCursor);
    update();
    emit editableChanged();
}

void PZTokenField::setFrame(bool frame)
{
    m_frame = frame;
    // The frame decides which palette colour lies behind the items; paintEvent makes the same
    // choice when it mixes the token colours.
    setBackgroundRole(frame ? QPalette::Base : QPalette::Window);
    // The margins in contentRect depend on the frame, so both the size and the wrapping may
    // change.
    updateGeometry();
    update();
    contentDidChange();
}

PZTokenField::Range PZTokenField::selectedRange() const
{
    const qsizetype start = std::min(m_anchor, m_caret);
    // The anchor may lie on either side of the caret; callers get the range in ascending order
    // whichever way it was selected.
    return { start, std::max(m_anchor, m_caret) - start };
}

void PZTokenField::setSelectedRange(Range range)
{
    // Out-of-range values are cut to the content: with 5 items, start 3 and length 10 select
    // positions 3 to 5. A negative length gives an empty selection at the start. The caret lands
    // at the end of the range.
    const qsizetype start = std::clamp<qsizetype>(range.start, 0, m_items.size());
    m_anchor = start;
    m_caret = std::clamp<qsizetype>(start + range.length, start, m_items.size());
    restartBlinking();
    update();
}

void PZTokenField::replaceRange(Range range, const QString &text)
{
    // insertItems works on the selection, so the range has to become the selection first.
    setSelectedRange(range);
    QList<Item> typed;
    for (QChar character : text)
        typed.append(plainItem(character));
    insertItems(typed);
    contentChanged();
}

// An empty selection returns before the clipboard is touched, so its present content stays.
bool PZTokenField::copy()
{
    const Range range = selectedRange();
    if (range.length == 0)
        return false;
    return PZTokenPasteboard::write(tokensInRange(range.start, range.start + range.length));
}

bool PZTokenField::cut()
{
    // The copy comes before the removal, and its failure stops the cut, so text isn't lost when it
    // could not be stored.
    if (!m_editable || !copy())
        return false;
    removeSelection();
    userDidEdit();
    return true;
}

void PZTokenField::paste()
{
    if (!m_editable)
        return;
    if (const std::optional<PZTokenList> pasted = PZTokenPasteboard::read()) {
        insertTokens(*pasted);
        userDidEdit();
    }
}

void PZTokenField::selectAll()
{
    m_anchor = 0;
    m_caret = m_items.size();
    update();
}

// Inserts without telling anyone; paste and dropEvent call userDidEdit afterwards to complete the
// edit.
void PZTokenField::insertTokens(const PZTokenList &tokens)
{
    insertItems(itemsForTokens(tokens));
}

// Puts the items in place of the selection and the caret after them.
void PZTokenField::insertItems(const QList<Item> &inserted)
{
    // Leaves caret and anchor together at the gap, which is where the new items go.
    removeSelection();
    // Opens the gap with blank items in one step and then fills it, instead of shifting the tail
    // for each insertion.
    m_items.insert(m_caret, inserted.size(), Item());
    std::copy(inserted.begin(), inserted.end(), m_items.begin() + m_caret);
    m_caret += inserted.size();
    m_anchor = m_caret;
}

void PZTokenField::removeSelection()
{
    // Taken before the items change. With an empty selection nothing is removed and the caret
    // stays put.
    const Range range = selectedRange();
    m_items.remove(range.start, range.length);
    m_anchor = m_caret = range.start;
}

// Ends every user edit: the delegate hears of it first (and may split the content again).
void PZTokenField::userDidEdit()
{
    // Remembered until Return or loss of focus, where it decides whether editingFinished is due.
    m_edited = true;
    // The delegate may call setTokens here, so it goes before the signal: slots of textEdited then
    // read the restyled content.
    if (m_delegate)
        m_delegate->tokenFieldTextDidChange(this);
    emit textEdited();
    contentChanged();
    restartBlinking();
}

// The common end of a content change. It emits no signal, which keeps changes made by code silent;
// the clamping comes first because the steps after it may measure or use the caret.
void PZTokenField::contentChanged()
{
    m_anchor = std::clamp<qsizetype>(m_anchor, 0, m_items.size());
    m_caret = std::clamp<qsizetype>(m_caret, 0, m_items.size());
    updateGeometry();
    update();
    contentDidChange();
}

QRect PZTokenField::contentRect(const QRect &bounds) const
{
    return m_frame ? bounds.adjusted(4, 3, -4, -3) : bounds.adjusted(1, 1, -1, -1);
}

int PZTokenField::firstBaselineFromTop() const
{
    // Each line is the font's height plus two pixels above and below, text centred in it.
    return contentRect(rect()).top() + 2 + fontMetrics().ascent();
}

// Places the items left to right and starts a new line when the next one doesn't fit. Breaks can
// fall between any two items, even inside a word.
PZTokenField::Layout PZTokenField::layout(int width) const
{
    Layout result;
    const QFontMetrics metrics = fontMetrics();
    result.lineHeight = metrics.height() + 4;
    // The height is just large enough not to matter; the width alone decides the wrapping.
    result.content = contentRect(QRect(0, 0, width, 1 << 20));
    int x = result.content.left();
    int y = result.content.top();
    for (const Item &item : m_items) {
        int itemWidth = metrics.horizontalAdvance(item.display);
        // Padding and margin on both sides add 2 * (6 + 1) = 14 pixels, and a menu arrow makes it
        // 25. paintEvent insets the text by the same amounts, so both must change together.
        if (item.rounded)
            itemWidth += 2 * (tokenPadding + tokenMargin) + (item.hasMenu ? arrowWidth : 0);
        // The first item of a line isn't wrapped, so one wider than the field stays there and
        // overflows instead of leaving an empty line above. At width 100 with a frame the content
        // ends at pixel 95: an item at x 80 fits with 16 pixels and wraps with 17.
        if (x > result.content.left() && x + itemWidth > result.content.right() + 1) {
            x = result.content.left();
            y += result.lineHeight + lineGap;
            ++result.lineCount;
        }
        result.rects.append(QRect(x, y, itemWidth, result.lineHeight));
        x += itemWidth;
    }
    return result;
}

int PZTokenField::heightForWidth(int width) const
{
    const Layout lines = layout(width);
    // The difference is the vertical margin alone, 6 pixels with a frame and 2 without, whatever
    // the present height. Three lines of 20 pixels then need 60 + 2 * 2 + 6 = 70.
    const int margins = height() - contentRect(rect()).height();
    return lines.lineCount * lines.lineHeight + (lines.lineCount - 1) * lineGap + margins;
}

QSize PZTokenField::sizeHint() const
{
    // Uses the real width once it exceeds 160, so the hinted height matches the current wrapping
    // and not that of the narrow default.
    const int width = std::max(this->width(), 160);
    return { 160, heightForWidth(width) };
}

QSize PZTokenField::minimumSizeHint() const
{
    return { 40, fontMetrics().height() + 4 + (height() - contentRect(rect()).height()) };
}

// An exact hit test: margins, line gaps and the space after a line's last item give -1.
// positionAt, in contrast, finds a position for any point.
qsizetype PZTokenField::itemAt(const QPoint &point) const
{
    const Layout lines = layout(width());
    for (qsizetype i = 0; i < lines.rects.size(); ++i) {
        if (lines.rects[i].contains(point))
            return i;
    }
    return -1;
}

// The nearest boundary between items on the line of the point.
qsizetype PZTokenField::positionAt(const QPoint &point) const
{
    const Layout lines = layout(width());
    if (lines.rects.isEmpty())
        return 0;
    const int lineStride = lines.lineHeight + lineGap;
    // Points above or below the text count as the first or last line, so a selection drag may
    // leave the field. With a stride of 22 and the content at 3, y 50 gives 47 / 22 = 2, the third
    // line.
    const int line
        = std::clamp((point.y() - lines.content.top()) / lineStride, 0, lines.lineCount - 1);
    const int lineTop = lines.content.top() + line * lineStride;
    qsizetype last = -1;
    for (qsizetype i = 0; i < lines.rects.size(); ++i) {
        const QRect &r = lines.rects[i];
        // Equality works because layout() advances its lines by this same stride from the same
        // top.
        if (r.top() != lineTop)
            continue;
        // The left half of an item means the boundary before it, the right half the one after it.
        if (point.x() < r.center().x())
            return i;
        last = i;
    }
    return last + 1;
}

bool PZTokenField::isOnMenuArrow(qsizetype item, const QPoint &point) const
{
    // Accepts the -1 that itemAt returns for a miss. Only the horizontal place is tested below, so
    // the point must already be known to hit the item.
    if (item < 0 || !m_items[item].hasMenu)
        return false;
    const QRect r = layout(width()).rects[item];
    // Reaches half a padding past the arrow area towards the text, for an easier target: with the
    // right edge at 99, the arrow starts at 99 - 1 - 11 - 3 = 84.
    return point.x() >= r.right() - tokenMargin - arrowWidth - tokenPadding / 2;
}

void PZTokenField::moveCaret(qsizetype position, bool extend)
{
    // Clamping lets the arrow keys pass -1 or one past the end without checks of their own. An
    // anchor left in place makes the selection span from it to the caret.
    m_caret = std::clamp<qsizetype>(position, 0, m_items.size());
    if (!extend)
        m_anchor = m_caret;
    restartBlinking();
    update();
}

// Shows the caret at once, so it stays visible while it moves. The flash time covers a full
// on-and-off cycle, hence the half; at zero the timer stays off and the caret is steady.
void PZTokenField::restartBlinking()
{
    m_caretVisible = true;
    const int interval = QApplication::cursorFlashTime() / 2;
    if (hasFocus() && m_editable && interval > 0)
        m_blink.start(interval, this);
    else
        m_blink.stop();
}

bool PZTokenField::event(QEvent *event)
{
    bool handled = false;
    platform::isolatedCall("PZTokenField", [&] {
        // Tab moves the focus on, as in every text field of a form.
        if (event->type() == QEvent::ShortcutOverride) {
            // Accepting the override makes Qt deliver the key as an ordinary key press, so an
            // application shortcut on the same key doesn't take it while the field has focus.
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)
                || key->matches(QKeySequence::Paste) || key->matches(QKeySequence::SelectAll)
                || isTypedText(key->text())) {
                event->accept();
                handled = true;
                return;
            }
        }
        handled = QWidget::event(event);
    });
    return handled;
}

void PZTokenField::paintEvent(QPaintEvent *)
{
    platform::isolatedCall("PZTokenField", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette &colors = palette();
        if (m_frame) {
            QStyleOptionFrame frame;
            frame.initFrom(this);
            frame.rect = rect();
            frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
            frame.midLineWidth = 0;
            frame.state |= QStyle::State_Sunken;
            if (!m_editable)
                frame.state |= QStyle::State_ReadOnly;
            style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);
        }
        const Layout lines = layout(width());
        const Range selection = selectedRange();
        // An editable field hides its selection while unfocused; a read-only one keeps showing it.
        const bool showsSelection = hasFocus() || !m_editable;
        if (m_items.isEmpty() && !m_placeholder.isEmpty()) {
            painter.setPen(colors.color(QPalette::PlaceholderText));
            const QRect line(lines.content.left() + 1, lines.content.top(), lines.content.width(),
                lines.lineHeight);
            painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                fontMetrics().elidedText(m_placeholder, Qt::ElideRight, line.width()));
        }
        const QColor highlight = colors.color(QPalette::Highlight);
        const QColor base = colors.color(m_frame ? QPalette::Base : QPalette::Window);
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            const Item &item = m_items[i];
            const QRect r = lines.rects[i];
            const bool selected
                = showsSelection && i >= selection.start && i < selection.start + selection.length;
            if (!item.rounded) {
                if (selected)
                    painter.fillRect(r, highlight);
                painter.setPen(colors.color(selected ? QPalette::HighlightedText : QPalette::Text));
                painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, item.display);
                continue;
            }
            // The half pixels put the one-pixel border on pixel centres, so antialiasing doesn't
            // smear it over two rows or columns.
            const QRectF body
                = QRectF(r).adjusted(tokenMargin + 0.5, 1.5, -tokenMargin - 0.5, -1.5);
            const qreal radius = std::min<qreal>(body.height() / 2, 7);
            const QColor fill = selected ? highlight : mixed(base, highlight, 0.16);
            const QColor border = selected ? highlight.darker(115) : mixed(base, highlight, 0.5);
            painter.setPen(QPen(border, 1));
            painter.setBrush(fill);
            painter.drawRoundedRect(body, radius, radius);
            const QColor text = colors.color(selected ? QPalette::HighlightedText : QPalette::Text);
            painter.setPen(text);
            QRect textRect
                = r.adjusted(tokenMargin + tokenPadding, 0, -tokenMargin - tokenPadding, 0);
            if (item.hasMenu)
                textRect.setRight(textRect.right() - arrowWidth);
            painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, item.display);
            if (item.hasMenu) {
                const QPointF centre(
                    body.right() - tokenPadding - arrowWidth / 2.0 + 2, body.center().y() + 0.5);
                QPainterPath arrow;
                arrow.moveTo(centre + QPointF(-3, -1.5));
                arrow.lineTo(centre + QPointF(0, 1.5));
                arrow.lineTo(centre + QPointF(3, -1.5));
                painter.setBrush(Qt::NoBrush);
                painter.setPen(QPen(selected ? text : mixed(text, base, 0.3), 1.4, Qt::SolidLine,
                    Qt::RoundCap, Qt::RoundJoin));
                painter.drawPath(arrow);
            }
        }
        // A selection replaces the caret. The inset of 2 pixels takes off the line's extra space,
        // leaving the caret as tall as the font.
        if (hasFocus() && m_editable && m_caretVisible && selection.length == 0)
            painter.fillRect(
                lines.caretRect(m_caret).adjusted(0, 2, 0, -2), colors.color(QPalette::Text));
    });
}

// The branch order matters: copying, moving and Return come before the editable test and so work
// in a read-only field too. Cut and paste check for themselves, and unused keys are ignored so
// that the parent can have them.
void PZTokenField::keyPressEvent(QKeyEvent *event)
{
    platform::isolatedCall("PZTokenField", [&] {
        const bool extend = event->modifiers() & Qt::ShiftModifier;
        if (event->matches(QKeySequence::Copy)) {
            copy();
        } else if (event->matches(QKeySequence::Cut)) {
            cut();
        } else if (event->matches(QKeySequence::Paste)) {
            paste();
        } else if (event->matches(QKeySequence::SelectAll)) {
            selectAll();
        } else if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
            const Range selection = selectedRange();
            const bool left = event->key() == Qt::Key_Left;
            // Without Shift an arrow key collapses the selection to its edge on that side: with 2
            // to 5 selected, Left goes to 2, not to 4.
            if (!extend && selection.length > 0)
                moveCaret(left ? selection.start : selection.start + selection.length, false);
            else
                moveCaret(m_caret + (left ? -1 : 1), extend);
        } else if (event->key() == Qt::Key_Home || event->key() == Qt::Key_Up) {
            moveCaret(0, extend);
        } else if (event->key() == Qt::Key_End || event->key() == Qt::Key_Down) {
            moveCaret(m_items.size(), extend);
        } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            emit returnPressed();
            // Cleared before the signal, so a slot that moves the focus away doesn't cause a
            // second editingFinished from focusOutEvent.
            m_edited = false;
            emit editingFinished();
        } else if (!m_editable) {
            event->ignore();
        } else if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
            if (selectedRange().length == 0) {
                const bool backward = event->key() == Qt::Key_Backspace;
                // Nothing lies on that side of the caret, so no edit is reported.
                if (backward ? m_caret == 0 : m_caret == m_items.size())
                    return;
                // Selects the one neighbouring item and lets removeSelection do the work:
                // Backspace at position 4 removes item 3, and a rounded token disappears whole.
                m_anchor = backward ? m_caret - 1 : m_caret + 1;
            }
            removeSelection();
            userDidEdit();
        } else if (isTypedText(event->text())) {
            replaceRange(selectedRange(), event->text());
            userDidEdit();
        } else {
            event->ignore();
        }
    });
}

void PZTokenField::mousePressEvent(QMouseEvent *event)
{
    platform::isolatedCall("PZTokenField", [&] {
        if (event->button() != Qt::LeftButton)
            return;
        const QPoint point = event->position().toPoint();
        const qsizetype item = itemAt(point);
        m_pressPoint = point;
        const Range selection = selectedRange();
        m_mayDrag
            = item >= 0 && item >= selection.start && item < selection.start + selection.length;
        // A press inside the selection may be the start of a drag, so the selection is kept for
        // now and mouseReleaseEvent places the caret if no drag came of it.
        if (m_mayDrag && !isOnMenuArrow(item, point))
            return;
        if (item >= 0 && m_items[item].rounded) {
            // A rounded token is selected by the press itself and can be dragged in the same
            // gesture.
            setSelectedRange({ item, 1 });
            m_mayDrag = true;
            if (isOnMenuArrow(item, point))
                popUpMenu(item);
            return;
        }
        // Reached only with m_mayDrag false, so moving the mouse from here extends the selection.
        moveCaret(positionAt(point), event->modifiers() & Qt::ShiftModifier);
    });
}

void PZTokenField::mouseMoveEvent(QMouseEvent *event)
{
    platform::isolatedCall("PZTokenField", [&] {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        const QPoint point = event->position().toPoint();
        if (m_mayDrag) {
            if ((point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
                // Cleared first because the drag runs its own event loop until the drop, and must
                // not be started again from there.
                m_mayDrag = false;
                startDrag();
            }
            return;
        }
        moveCaret(positionAt(point), true);
    });
}

void PZTokenField::mouseReleaseEvent(QMouseEvent *event)
{
    platform::isolatedCall("PZTokenField", [&] {
        // A click inside a selection that did not become a drag places the caret.
        if (m_mayDrag && event->button() == Qt::LeftButton) {
            const qsizetype item = itemAt(event->position().toPoint());
            // A rounded token stays selected after a click; only a click on text or empty space
            // collapses the selection.
            if (item < 0 || !m_items[item].rounded)
                moveCaret(positionAt(event->position().toPoint()), false);
        }
        m_mayDrag = false;
    });
}

void PZTokenField::mouseDoubleClickEvent(QMouseEvent *event)
{
    platform::isolatedCall("PZTokenField", [&] {
        const qsizetype item = itemAt(event->position().toPoint());
        if (item < 0)
            return;
        if (m_items[item].rounded) {
            setSelectedRange({ item, 1 });
            return;
        }
        // A run of text between tokens, up to spaces.
        qsizetype start = item;
        qsizetype end = item + 1;
        // Spaces and rounded tokens end the word. The rounded test must come first: front() needs
        // a non-empty text, which plain items have.
        auto inWord = [&](qsizetype i) {
            return !m_items[i].rounded && !m_items[i].token.value().front().isSpace();
        };
        while (start > 0 && inWord(start - 1))
            --start;
        while (end < m_items.size() && inWord(end))
            ++end;
        setSelectedRange({ start, end - start });
    });
}

void PZTokenField::contextMenuEvent(QContextMenuEvent *event)
{
    platform::isolatedCall("PZTokenField", [&] {
        const qsizetype item = itemAt(event->pos());
        if (item >= 0 && m_items[item].hasMenu) {
            setSelectedRange({ item, 1 });
            popUpMenu(item);
            return;
        }
        auto *menu = new QMenu(this);
        // A new menu is made for each request, and closing it deletes it.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const bool hasSelection = selectedRange().length > 0;
        menu->addAction(tr("Cut"), this, [this] { cut(); })->setEnabled(hasSelection && m_editable);
        menu->addAction(tr("Copy"), this, [this] { copy(); })->setEnabled(hasSelection);
        menu->addAction(tr("Paste"), this, [this] { paste(); })->setEnabled(m_editable);
        menu->addSeparator();
        menu->addAction(tr("Select All"), this, [this] { selectAll(); });
        menu->popup(event->globalPos());
    });
}

// The delegate's menu for the token, under it; a choice goes back to the delegate.
void PZTokenField::popUpMenu(qsizetype item)
{
    if (!m_delegate || item < 0 || item >= m_items.size() || !m_items[item].hasMenu)
        return;
    // Kept in a member because popup() returns at once, and the choice arrives after this method
    // has ended.
    m_menuItems = m_delegate->menuForToken(this, m_items[item].token);
    if (m_menuItems.isEmpty())
        return;
    if (!m_menu) {
        m_menu = new QMenu(this);
        QFont small = m_menu->font();
        // Done only when the menu is created; repeating it would shrink the reused menu by a point
        // each time.
        small.setPointSizeF(std::max(small.pointSizeF() - 1, 7.0));
        m_menu->setFont(small);
    }
    // Deletes the old actions together with their connections, so indexes captured for an earlier
    // token can't fire.
    m_menu->clear();
    for (qsizetype i = 0; i < m_menuItems.size(); ++i) {
        const PZTokenMenuItem &entry = m_menuItems[i];
        if (entry.kind == PZTokenMenuItem::Separator) {
            m_menu->addSeparator();
            continue;
        }
        QAction *action = m_menu->addAction(entry.title);
        if (entry.kind == PZTokenMenuItem::Header) {
            action->setEnabled(false);
            continue;
        }
        action->setCheckable(true);
        action->setChecked(entry.checked);
        // The index counts separators and headers too, matching m_menuItems. Delegate and bounds
        // are tested again since either may have changed while the menu was open.
        platform::connectEntry("PZTokenField", action, &QAction::triggered, this, [this, i] {
            if (m_delegate && i < m_menuItems.size())
                m_delegate->tokenMenuItemChosen(this, m_menuItems[i]);
            // The delegate has just heard of the choice through tokenMenuItemChosen, so the
            // remaining steps of an edit follow here without tokenFieldTextDidChange.
            m_edited = true;
            emit textEdited();
            contentChanged();
        });
    }
    const QRect r = layout(width()).rects[item];
    m_menu->popup(mapToGlobal(r.bottomLeft() + QPoint(0, 2)));
}

void PZTokenField::startDrag()
{
    const Range selection = selectedRange();
    if (selection.length == 0)
        return;
    auto *drag = new QDrag(this);
    // QDrag takes ownership of the data, hence the release.
    drag->setMimeData(PZTokenPasteboard::mimeDataForTokens(
        tokensInRange(selection.start, selection.start + selection.length))
                          .release());
    drag->exec(m_editable ? Qt::CopyAction | Qt::MoveAction : Qt::CopyAction, Qt::CopyAction);
}

void PZTokenField::focusInEvent(QFocusEvent *event)
{
    platform::isolatedCall("PZTokenField", [&] {
        QWidget::focusInEvent(event);
        // Only edits made from now on count towards the editingFinished sent when the focus
        // leaves.
        m_edited = false;
        restartBlinking();
        update();
    });
}

void PZTokenField::focusOutEvent(QFocusEvent *event)
{
    platform::isolatedCall("PZTokenField", [&] {
        QWidget::focusOutEvent(event);
        m_blink.stop();
        update();
        // Opening a menu takes the focus only for a while, so it doesn't end the editing.
        if (event->reason() != Qt::PopupFocusReason && m_editable && m_edited) {
            m_edited = false;
            emit editingFinished();
        }
    });
}

void PZTokenField::timerEvent(QTimerEvent *event)
{
    platform::isolatedCall("PZTokenField", [&] {
        if (event->timerId() != m_blink.timerId()) {
            QWidget::timerEvent(event);
            return;
        }
        m_caretVisible = !m_caretVisible;
        update();
    });
}

void PZTokenField::dragEnterEvent(QDragEnterEvent *event)
{
    platform::isolatedCall("PZTokenField", [&] {
        const QMimeData *offered = event->mimeData();
        // Drags that began in this field are refused, here and in the two handlers below.
        if (m_editable && event->source() != this
            && (offered->hasFormat(PZTokenPasteboard::tokensMimeType()) || offered->hasText()))
            event->acceptProposedAction();
    });
}

void PZTokenField::dragMoveEvent(QDragMoveEvent *event)
{
    platform::isolatedCall("PZTokenField", [&] {
        if (!m_editable || event->source() == this)
            return;
        event->acceptProposedAction();
        // The caret follows the pointer to the boundary where a drop would insert.
        moveCaret(positionAt(event->position().toPoint()), false);
    });
}

void PZTokenField::dropEvent(QDropEvent *event)
{
    platform::isolatedCall("PZTokenField", [&] {
        if (!m_editable || event->source() == this)
            return;
        const std::optional<PZTokenList> dropped
            = PZTokenPasteboard::tokensFromMimeData(event->mimeData());
        if (!dropped)
            return;
        // Reports a copy even when a move was proposed, so a source that deletes what it moved
        // keeps its text.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        // Also collapses the selection, so the insertion that follows adds to the text without
        // replacing any of it.
        moveCaret(positionAt(event->position().toPoint()), false);
        insertTokens(*dropped);
        userDidEdit();
        setFocus(Qt::OtherFocusReason);
    });
}

void PZTokenField::changeEvent(QEvent *event)
{
    platform::isolatedCall("PZTokenField", [&] {
        QWidget::changeEvent(event);
        // Both changes can alter the text metrics or margins, and with them the wrapping and the
        // height.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
            updateGeometry();
            contentDidChange();
        }
    });
}
