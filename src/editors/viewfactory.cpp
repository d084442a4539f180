/*
 * Builds each widget without a parent and sets its look in code. The specialised makers start from
 * a plain one: both aligned labels from newLabel, the read-only text field from newTextField. A
 * change to a plain maker therefore reaches its variants too.
 */
#include "editors/viewfactory.h"

#include "inspector/editorconventions.h"
#include "inspector/fieldundohandoff.h"
#include "uikit/growingtextfield.h"
#include "uikit/growingtokenfield.h"
#include "uikit/view.h"

#include <QLabel>
#include <QPalette>

namespace {

const QColor labelTextColor = QColor::fromRgbF(0.2f, 0.2f, 0.2f);

void setTextColor(QWidget *widget)
{
    // Changes a copy of the widget's own palette, so its other colours stay. Labels draw with
    // WindowText and entry fields with Text, so setting both makes this fit either kind.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, labelTextColor);
    palette.setColor(QPalette::Text, labelTextColor);
    widget->setPalette(palette);
}

} // namespace

PZView *PZViewFactory::newVerticalSeparator()
{
    auto *view = new PZView;
    view->setBorderColor(Qt::gray);
    return view;
}

QLabel *PZViewFactory::newLabel()
{
    auto *label = new QLabel;
    PZEditorConventions::applySmallControlSize(label);
    setTextColor(label);
    // Labels take no part in selection or link handling, so mouse presses are not used up by their
    // text.
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    PZEditorConventions::stretchHorizontally(label, true);
    return label;
}

QLabel *PZViewFactory::newControlBottomLabel()
{
    QLabel *label = newLabel();
    // Replaces only the alignment; font, colour and stretching come from newLabel.
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return label;
}

QLabel *PZViewFactory::newLeftAlignedLabel()
{
    QLabel *label = newLabel();
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

PZGrowingTextField *PZViewFactory::newTextField()
{
    auto *field = new PZGrowingTextField;
    field->setAlignment(Qt::AlignLeft);
    // Pasted text loses its formatting and arrives plain.
    field->setAcceptRichText(false);
    // Tab moves on to the next control instead of putting a tab character into the text.
    field->setTabChangesFocus(true);
    PZEditorConventions::applySmallControlSize(field);
    PZEditorConventions::stretchHorizontally(field, true);
    return field;
}

PZGrowingTextField *PZViewFactory::newNoneditableTextField()
{
    PZGrowingTextField *field = newTextField();
    // setReadOnly also rewrites the text interaction flags, so the flags wanted here have to be
    // set after it.
    field->setReadOnly(true);
    field->setFrameStyle(QFrame::NoFrame);
    // The text area paints its background on the viewport, so removing the frame alone would leave
    // a filled box.
    field->viewport()->setAutoFillBackground(false);
    field->setEnabled(false);
    field->setFocusPolicy(Qt::NoFocus);
    field->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return field;
}

PZGrowingTokenField *PZViewFactory::newTokenField()
{
    auto *field = new PZGrowingTokenField;
    PZFieldUndoHandoff::install(field);
    PZEditorConventions::applySmallControlSize(field);
    PZEditorConventions::stretchHorizontally(field, true);
    return field;
}

PZTokenField *PZViewFactory::newNoneditableTokenField()
{
    // The plain token field, not the growing one that newTokenField makes, since this one keeps to
    // a single line.
    auto *field = new PZTokenField;
    field->setEditable(false);
    field->setFrame(false);
    PZEditorConventions::applySmallControlSize(field);
    // Only the labels and this field get the dark gray; the editable fields keep their palette's
    // text colour.
    setTextColor(field);
    PZEditorConventions::stretchHorizontally(field, true);
    return field;
}
