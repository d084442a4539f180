/*
 * Builds the bars above a column: a transparent action bar laid inside the grey bar, and the items
 * that the caller then puts into it with setItems. Items belong to the owner passed in.
 */
#include "app/columnbars.h"

#include "inspector/imagenamed.h"
#include "uikit/actionbar.h"
#include "uikit/actionbaritem.h"
#include "uikit/bar.h"
#include "uikit/stacklayout.h"

#include <QLabel>

namespace PZColumnBars {

PZActionBar *createActionBar(PZBar *bar)
{
    auto *actionBar = new PZActionBar;
    actionBar->setTransparent(true);
    auto *layout = new StackLayout(Qt::Vertical, bar);
    // The bottom margin of 1 keeps the action bar off the grey bar's lowest line.
    layout->setMargins(QMarginsF(0, 0, 0, 1));
    layout->addWidget(actionBar);
    StackLayout::ItemRule fills;
    fills.huggingPriority = StackLayout::TrailingEdgePriority - 1;
    layout->setRule(actionBar, fills);
    return actionBar;
}

PZActionBarItem *createViewItem(QWidget *view, QObject *owner)
{
    auto *item = new PZActionBarItem(owner);
    item->setView(view);
    item->setAutovalidates(false);
    return item;
}

PZActionBarItem *createSeparatorItem(QObject *owner)
{
    auto *image = new QLabel;
    image->setObjectName(QStringLiteral("PZSeparator"));
    image->setAlignment(Qt::AlignCenter);
    const QSize size = separatorSize.toSize();
    // The size is in logical units: at a ratio of 2 the 2 by 16 image asks for 4 by 32 pixels.
    image->setPixmap(imageNamed(u"PZSeparator").pixmap(size, image->devicePixelRatioF()));
    auto *item = new PZActionBarItem(owner);
    item->setView(image);
    item->setMinSize(separatorSize);
    item->setMaxSize(QSizeF(separatorSize.width(), 0));
    return item;
}

} // namespace PZColumnBars
