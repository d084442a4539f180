/*
 * Listens to the text control's selection and caret signals, compares the cursor with the last
 * anchor and position it stored, and passes real changes on to the delegate.
 */
#include "uikit/growingtextfield.h"

#include "platform/connectentry.h"
#include "uikit/growingtextfielddelegate.h"

PZGrowingTextField::PZGrowingTextField(QWidget *parent)
    : PZGrowingTextEdit(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    platform::connectEntry("PZGrowingTextField", this, &QTextEdit::selectionChanged, this,
        &PZGrowingTextField::selectionMayHaveChanged);
    platform::connectEntry("PZGrowingTextField", this, &QTextEdit::cursorPositionChanged, this,
        &PZGrowingTextField::selectionMayHaveChanged);
}

void PZGrowingTextField::setDelegate(QObject *delegate)
{
    m_delegate = delegate;
}

void PZGrowingTextField::selectionMayHaveChanged()
{
    // A caret move announces itself twice (position and selection); the delegate hears once.
    const QTextCursor cursor = textCursor();
    if (cursor.anchor() == m_selectionAnchor && cursor.position() == m_selectionPosition)
        return;
    // Stored before the delegate is called, so a delegate that moves the selection in its callback
    // is compared with the new values. They are stored without a delegate too.
    m_selectionAnchor = cursor.anchor();
    m_selectionPosition = cursor.position();
    if (auto *delegate = dynamic_cast<PZGrowingTextFieldDelegate *>(m_delegate.data()))
        delegate->textViewDidChangeSelection(this);
}
