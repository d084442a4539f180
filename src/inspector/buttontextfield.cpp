/*
 * Keeps a tool button inside a line edit by hand, without a layout. Setters, resizing, focus
 * changes and the button's release all lead to updateButton, which sets visibility, place and icon
 * afresh from the stored state. Only the pressed image is set elsewhere, and the release takes it
 * back.
 */
#include "inspector/buttontextfield.h"

#include "platform/connectentry.h"

#include <QToolButton>

namespace {

constexpr qreal buttonWidth = 16;
constexpr qreal buttonInset = 2;
// The button's 16 and its inset of 2, plus a gap of 6 between text and button.
constexpr qreal titleInset = 24;

} // namespace

PZButtonTextField::PZButtonTextField(QWidget *parent)
    : QLineEdit(parent)
    , m_button(new QToolButton(this))
{
    m_button->setAutoRaise(true);
    // A child takes over the line edit's text cursor unless it has its own.
    m_button->setCursor(Qt::ArrowCursor);
    // A click leaves the keyboard focus in the field, so editing goes on and the highlight image
    // stays.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    // Reserves the button's room for good; hiding the button does not give it back to the text.
    setTextMargins(0, 0, int(titleInset), 0);
    platform::connectEntry("PZButtonTextField button", m_button, &QToolButton::clicked, this,
        &PZButtonTextField::action);
    platform::connectEntry(
        "PZButtonTextField button", m_button, &QToolButton::pressed, this, [this] {
            // While highlighted, the highlight image also serves as the pressed one, so the icon
            // is left alone.
            if (!m_alternateImage.isNull() && !isHighlighted())
                m_button->setIcon(m_alternateImage);
        });
    platform::connectEntry("PZButtonTextField button", m_button, &QToolButton::released, this,
        &PZButtonTextField::updateButton);
    updateButton();
}

void PZButtonTextField::setButtonVisible(bool visible)
{
    m_buttonVisible = visible;
    updateButton();
}

void PZButtonTextField::setButtonImage(const QIcon &image)
{
    m_image = image;
    updateButton();
}

void PZButtonTextField::setButtonAlternateImage(const QIcon &image)
{
    m_alternateImage = image;
    updateButton();
}

void PZButtonTextField::setButtonHighlightImage(const QIcon &image)
{
    m_highlightImage = image;
    updateButton();
}

QRectF PZButtonTextField::buttonRectForBounds(const QRectF &bounds)
{
    // For bounds of 100 by 22 at the origin: x = 100 - 16 - 2 = 82 and y = -1, 16 wide and 22
    // high.
    return { bounds.x() + bounds.width() - buttonWidth - buttonInset, bounds.y() - 1, buttonWidth,
        bounds.height() };
}

QRectF PZButtonTextField::titleRectForBounds(const QRectF &bounds)
{
    // A width of 100 leaves 76 for the text, 6 short of the button at 82.
    return { bounds.x(), bounds.y(), bounds.width() - titleInset, bounds.height() };
}

void PZButtonTextField::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    updateButton();
}

void PZButtonTextField::focusInEvent(QFocusEvent *event)
{
    // Qt also sends focus events when the window becomes active or inactive, so this pair of
    // handlers covers both conditions that isHighlighted tests.
    QLineEdit::focusInEvent(event);
    updateButton();
}

void PZButtonTextField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    updateButton();
}

void PZButtonTextField::updateButton()
{
    // button() hands the button out, and the weak pointer turns null if it gets destroyed.
    if (!m_button)
        return;
    m_button->setVisible(m_buttonVisible);
    // A part of the field, at the rect the field keeps free of text for it, not a layout child.
    m_button->setGeometry(buttonRectForBounds(QRectF(rect())).toAlignedRect());
    m_button->setIcon(isHighlighted() ? m_highlightImage : m_image);
    // The icon is 2 lower than the field, but at least 1 high, so a collapsed field still gives a
    // valid size.
    m_button->setIconSize(QSize(int(buttonWidth), qMax(height() - 2, 1)));
}

bool PZButtonTextField::isHighlighted() const
{
    // Without a highlight image the normal one stays in use, even with the focus.
    return hasFocus() && isActiveWindow() && !m_highlightImage.isNull();
}
