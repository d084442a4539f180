#include "uikit/focusedscrollview.h"

#include "platform/guardedcall.h"
#include "uikit/focusringoverlayview.h"

PZFocusedScrollView::PZFocusedScrollView(QWidget *parent)
    : QScrollArea(parent)
    , m_ring(new PZFocusRingOverlayView(this))
{
    m_ring->hide();
}

void PZFocusedScrollView::setShowFocusRing(bool show)
{
    if (show == m_showFocusRing)
        return;
    m_showFocusRing = show;
    // The ring is an overlay over the whole view and its scrolled content, not a subview in a row.
    m_ring->setGeometry(rect());
    m_ring->raise();
    m_ring->setVisible(show);
    update();
    emit showFocusRingChanged();
}

void PZFocusedScrollView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    platform::isolatedCall("PZFocusedScrollView", [this] { m_ring->setGeometry(rect()); });
}
