#include "uikit/growingtextfield.h"

PZGrowingTextField::PZGrowingTextField(QWidget *parent)
    : PZGrowingTextEdit(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}
