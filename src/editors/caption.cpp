/*
 * Builds a small label without a parent, which the caller has to own or place in a layout.
 */
#include "editors/caption.h"

#include <QLabel>

QLabel *PZMakeCaption(const QString &text)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(0.2f, 0.2f, 0.2f, 1));
    label->setPalette(palette);
    label->setAlignment(Qt::AlignCenter);
    // Otherwise text that looks like HTML would be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return label;
}
