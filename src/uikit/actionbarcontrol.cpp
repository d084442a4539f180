/*
 * Each setter returns early on an unchanged value; otherwise it stores the value, refreshes what
 * depends on it and emits its signal last, so a slot reads the new value and a two-way binding
 * comes to rest. The image decides the size: with one set, sizeHint ignores the title. Both key
 * equivalent setters meet in updateShortcut, which derives one shortcut from the two stored parts.
 */
#include "uikit/actionbarcontrol.h"

#include <QPainter>

namespace {

constexpr int ImageSide = 16;
constexpr int TitlePadding = 6;

} // namespace

PZActionBarControl::PZActionBarControl(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    QFont small = font();
    // Scales the inherited font: 13 points become 11, and 26 become 22.
    small.setPointSizeF(small.pointSizeF() * 11 / 13);
    setFont(small);
    setIconSize(QSize(ImageSide, ImageSide));
    // Without the expand flag, ActionBarLayout keeps the control at its own width and gives it no
    // spare room.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void PZActionBarControl::setImage(const QIcon &image)
{
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    updateGeometry();
    update();
    emit imageChanged();
}

void PZActionBarControl::setAlternateImage(const QIcon &image)
{
    if (image.cacheKey() == m_alternateImage.cacheKey())
        return;
    m_alternateImage = image;
    // sizeHint does not read this image, so a repaint is enough.
    update();
    emit alternateImageChanged();
}

void PZActionBarControl::setState(int state)
{
    if (state == m_state)
        return;
    m_state = state;
    update();
    emit stateChanged();
}

void PZActionBarControl::setTitle(const QString &title)
{
    if (title == text())
        return;
    setText(title);
    updateGeometry();
    emit titleChanged();
}

void PZActionBarControl::setTag(qint64 tag)
{
    if (tag == m_tag)
        return;
    m_tag = tag;
    emit tagChanged();
}

void PZActionBarControl::setKeyEquivalent(const QString &key)
{
    if (key == m_keyEquivalent)
        return;
    m_keyEquivalent = key;
    updateShortcut();
    emit keyEquivalentChanged();
}

void PZActionBarControl::setKeyEquivalentModifierMask(Qt::KeyboardModifiers modifiers)
{
    if (modifiers == m_modifiers)
        return;
    m_modifiers = modifiers;
    updateShortcut();
    emit keyEquivalentChanged();
}

void PZActionBarControl::updateShortcut()
{
    if (m_keyEquivalent.isEmpty()) {
        setShortcut(QKeySequence());
        return;
    }
    // Only the key of the text's first chord counts: "S" with a Control mask gives Ctrl+S, while
    // modifiers written in the text itself are dropped.
    setShortcut(QKeySequence(QKeySequence(m_keyEquivalent)[0].key() | m_modifiers));
}

QIcon PZActionBarControl::shownImage() const
{
    // Mixed (-1) counts as on here.
    if (!m_alternateImage.isNull() && (m_state != 0 || isDown()))
        return m_alternateImage;
    return m_image;
}

QSize PZActionBarControl::sizeHint() const
{
    if (!m_image.isNull())
        return QSize(ImageSide + 4, ImageSide);
    return QSize(fontMetrics().horizontalAdvance(text()) + 2 * TitlePadding,
        std::max(ImageSide, fontMetrics().height()));
}

QSize PZActionBarControl::minimumSizeHint() const
{
    return QSize(0, 0);
}

void PZActionBarControl::drawTitle(QPainter &painter, const QRect &rect) const
{
    painter.save();
    painter.setFont(font());
    // An enabled title keeps its active colour in an inactive window too.
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(rect, Qt::AlignCenter, text());
    painter.restore();
}
