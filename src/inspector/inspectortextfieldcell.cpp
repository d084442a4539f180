#include "inspector/inspectortextfieldcell.h"

#include "inspector/inspectortextview.h"

PZInspectorTextFieldCell::PZInspectorTextFieldCell(QObject *parent)
    : QObject(parent)
{ }

PZInspectorTextFieldCell::~PZInspectorTextFieldCell()
{
    // A text view lent to a control belongs to it; one never placed is the cell's.
    if (m_textView && !m_textView->parentWidget())
        delete m_textView.data();
}

PZInspectorTextView *PZInspectorTextFieldCell::fieldEditorForView(QWidget *controlView)
{
    if (!m_textView) {
        m_textView = new PZInspectorTextView;
        // The field editor is lent to one control at a time and covers it, outside any layout.
        m_textView->setGeometry(controlView ? controlView->rect() : QRect());
    }
    return m_textView;
}
