/*
 * Fits the title to the room the style leaves beside the indicator, and uses that one shortened
 * string both to paint and to decide on the tool tip, so the two agree.
 */
#include "uikit/checkbox.h"

#include "platform/guardedcall.h"

#include <QEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

PZCheckBox::PZCheckBox(const QString &title, QWidget *parent)
    : QCheckBox(title, parent)
{ }

QString PZCheckBox::shownTitle() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style decides how much width the indicator takes, so the room for the title is asked of
    // it.
    const QRect room = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    return fontMetrics().elidedText(text(), Qt::ElideRight, room.width(), Qt::TextShowMnemonic);
}

bool PZCheckBox::event(QEvent *event)
{
    // The tool tip says the whole title whenever the drawn one is cut.
    if (event->type() == QEvent::ToolTip)
        setToolTip(shownTitle() == text() ? QString() : text());
    // The tip is set before the base class handles the same event and shows it.
    return QCheckBox::event(event);
}

void PZCheckBox::paintEvent(QPaintEvent *)
{
    platform::isolatedCall("PZCheckBox", [this] {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text = shownTitle();
        painter.drawControl(QStyle::CE_CheckBox, option);
    });
}
