#include "app/columnbars.h"

#include "inspector/imagenamed.h"
#include "uikit/actionbar.h"
#include "uikit/actionbaritem.h"
#include "uikit/bar.h"

#include <QLabel>
#include <QVBoxLayout>

namespace PZColumnBars {

PZActionBar *createActionBar(PZBar *bar)
{
    auto *actionBar = new PZActionBar;
    actionBar->setTransparent(true);
    auto *layout = new QVBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 1);
    layout->setSpacing(0);
    layout->addWidget(actionBar);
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
    image->setPixmap(imageNamed(u"PZSeparator").pixmap(size, image->devicePixelRatioF()));
    auto *item = new PZActionBarItem(owner);
    item->setView(image);
    item->setMinSize(separatorSize);
    item->setMaxSize(QSizeF(separatorSize.width(), 0));
    return item;
}

} // namespace PZColumnBars
