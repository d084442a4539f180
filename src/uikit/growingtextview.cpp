#include "uikit/growingtextview.h"

#include "platform/guardedcall.h"
#include "uikit/focusringoverlayview.h"

#include <QAbstractScrollArea>

PZGrowingTextView::PZGrowingTextView(QWidget *parent)
    : PZGrowingTextEdit(parent)
{
    setFrameStyle(QFrame::NoFrame);
    setAcceptRichText(true);
    setTabChangesFocus(false);
}

PZGrowingTextView::~PZGrowingTextView()
{
    delete m_focusRing.data();
}

void PZGrowingTextView::setPlaceholderString(const QString &placeholder)
{
    if (placeholder == placeholderText())
        return;
    setPlaceholderText(placeholder);
    emit placeholderStringChanged();
}

qreal PZGrowingTextView::heightForText(qreal height) const
{
    // The document's margin is the view's text container inset, top and bottom.
    return height - 1;
}

QSize PZGrowingTextView::sizeHint() const
{
    QSize size = PZGrowingTextEdit::sizeHint();
    if (const QWidget *container = ringHost())
        size.setWidth(container->width());
    return size;
}

QWidget *PZGrowingTextView::ringHost() const
{
    // The scroll view around the text view: the text view's parent is the scroll area's
    // viewport when it sits in one.
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (qobject_cast<QAbstractScrollArea *>(ancestor))
            return ancestor;
        if (ancestor->isWindow())
            break;
    }
    return nullptr;
}

void PZGrowingTextView::focusInEvent(QFocusEvent *event)
{
    PZGrowingTextEdit::focusInEvent(event);
    platform::isolatedCall("PZGrowingTextView::focusInEvent", [this] {
        QWidget *host = ringHost();
        if (!host || !host->parentWidget())
            return;
        if (!m_focusRing)
            m_focusRing = new PZFocusRingOverlayView;
        m_focusRing->setParent(host->parentWidget());
        // The ring is drawn around a sibling, over its neighbours: it has no place of its own.
        m_focusRing->setGeometry(host->geometry().adjusted(-3, -3, 3, 3));
        m_focusRing->show();
        m_focusRing->raise();
    });
}

void PZGrowingTextView::focusOutEvent(QFocusEvent *event)
{
    PZGrowingTextEdit::focusOutEvent(event);
    platform::isolatedCall("PZGrowingTextView::focusOutEvent", [this] {
        if (!m_focusRing || !m_focusRing->parentWidget())
            return;
        m_focusRing->hide();
        m_focusRing->setParent(nullptr);
    });
}
