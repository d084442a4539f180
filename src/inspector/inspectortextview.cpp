/*
 * Makes a growing text view act as a form field by catching plain Return before the base class
 * sees it and by reporting focus changes. Return and the focus reports run inside
 * platform::isolatedCall. Target and delegate are QPointers to plain QObjects, null once the
 * object is destroyed, and are cast to the needed interface at each use.
 */
#include "inspector/inspectortextview.h"

#include "objectmodel/responder.h"
#include "platform/guardedcall.h"

#include <QKeyEvent>

PZInspectorTextViewDelegate::~PZInspectorTextViewDelegate() = default;

void PZInspectorTextViewDelegate::textViewBecomeFirstResponder(PZInspectorTextView *) { }

void PZInspectorTextViewDelegate::textViewResignFirstResponder(PZInspectorTextView *) { }

PZInspectorTextView::PZInspectorTextView(QWidget *parent)
    : PZGrowingTextView(parent)
{
    // Qt's text edits keep the focus in editable text while this is off, so insertTab and
    // insertBacktab rely on it too.
    setTabChangesFocus(true);
}

void PZInspectorTextView::insertTab()
{
    PZGrowingTextView::focusNextPrevChild(true);
}

void PZInspectorTextView::insertBacktab()
{
    PZGrowingTextView::focusNextPrevChild(false);
}

void PZInspectorTextView::insertNewline()
{
    // A live target that is no Responder gets nothing. Only a null target, which includes a
    // destroyed one, leads to sendAction.
    auto *responder = dynamic_cast<platform::Responder *>(m_target.data());
    if (responder)
        responder->tryToPerformAction(m_action, this);
    else if (!m_target)
        platform::sendAction(m_action, this, this);
}

void PZInspectorTextView::keyPressEvent(QKeyEvent *event)
{
    // The keypad modifier is not tested, so Enter on the keypad counts too; Return with Shift,
    // Control, Alt or Meta is left to the base class.
    const bool plainReturn = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plainReturn && !(event->modifiers() & Qt::ShiftModifier)) {
        event->accept();
        platform::isolatedCall("PZInspectorTextView return", [this] { insertNewline(); });
        return;
    }
    PZGrowingTextView::keyPressEvent(event);
}

void PZInspectorTextView::focusInEvent(QFocusEvent *event)
{
    PZGrowingTextView::focusInEvent(event);
    platform::isolatedCall("PZInspectorTextView focus in", [this] {
        if (PZInspectorTextViewDelegate *delegate = textViewDelegate())
            delegate->textViewBecomeFirstResponder(this);
    });
}

void PZInspectorTextView::focusOutEvent(QFocusEvent *event)
{
    PZGrowingTextView::focusOutEvent(event);
    platform::isolatedCall("PZInspectorTextView focus out", [this] {
        if (PZInspectorTextViewDelegate *delegate = textViewDelegate())
            delegate->textViewResignFirstResponder(this);
    });
}

PZInspectorTextViewDelegate *PZInspectorTextView::textViewDelegate() const
{
    return dynamic_cast<PZInspectorTextViewDelegate *>(m_delegate.data());
}
