/*
 * Lays out a caption and a grid of swatches, and keeps the swatches equal to the shared list of
 * used colours. The constructor builds the buttons and gives them their first colours; installing
 * the view starts observing the list, and uninstalling stops it. A click travels from the button
 * through selectColor, which stores the colour and then emits the signal.
 */
#include "uikit/colormenuitemview.h"

#include "observation/observations.h"
#include "platform/connectentry.h"
#include "uikit/colorbutton.h"
#include "uikit/stacklayout.h"
#include "uikit/usedcolorlist.h"

#include <QLabel>

namespace {
// Its address serves as the context that marks this view's observations; the value is not read.
const char kColorMenuItemViewContext = 0;
}

PZColorMenuItemView::PZColorMenuItemView(QWidget *parent)
    : PZView(parent)
    , m_label(new QLabel(tr("Recently Used Colors"), this))
{
    setFixedSize(273, 59);
    QFont font = m_label->font();
    // Scales the caption relative to the font it inherits: 13 points become 11.
    font.setPointSizeF(font.pointSizeF() * 11 / 13);
    m_label->setFont(font);
    // The label above two rows of twelve swatches.
    auto *layout = new StackLayout(Qt::Vertical, this);
    layout->setMargins(QMarginsF(18, 2, 0, 0));
    layout->setStackSpacing(4);
    layout->addWidget(m_label);
    StackLayout::ItemRule labelRule;
    labelRule.length = 14;
    labelRule.spacingAfter = 2;
    labelRule.crossStart = 1;
    layout->setRule(m_label, labelRule);
    StackLayout *row = nullptr;
    StackLayout::ItemRule swatch;
    swatch.length = 18;
    for (int i = 0; i < ButtonCount; ++i) {
        // Indexes 0 and 12 each start a row, so row is set before the first button uses it. A row
        // needs 12 * 18 + 11 * 2 = 238 points, which with the left margin of 18 ends at 256 of the
        // 273.
        if (i % 12 == 0) {
            auto *rowView = new QWidget(this);
            row = new StackLayout(Qt::Horizontal, rowView);
            row->setStackSpacing(2);
            layout->addWidget(rowView);
            StackLayout::ItemRule rowRule;
            rowRule.length = 18;
            layout->setRule(rowView, rowRule);
        }
        auto *button = new PZColorButton(row->parentWidget());
        row->addWidget(button);
        row->setRule(button, swatch);
        button->setColor(PZUsedColorList::sharedUsedColorList()->colorAt(i));
        platform::connectEntry("PZColorMenuItemView", button, &QAbstractButton::clicked, this,
            [this, i] { selectColor(i); });
        m_buttons.append(button);
    }
}

PZColorButton *PZColorMenuItemView::button(int index) const
{
    // An index outside the grid gives null.
    return m_buttons.value(index);
}

void PZColorMenuItemView::viewDidInstall()
{
    PZView::viewDidInstall();
    addObservationWithObject(this, PZUsedColorList::sharedUsedColorList(),
        PZUsedColorList::Key::colors, PZChangedObservingOption,
        &PZColorMenuItemView::updateColorButtons, &kColorMenuItemViewContext);
    // The list may have changed while the view was not installed and nothing was observed, so the
    // buttons are refreshed at once.
    updateColorButtons();
}

void PZColorMenuItemView::viewWillUninstall()
{
    PZView::viewWillUninstall();
    // Removing by context leaves observations made under other contexts in place.
    removeAllObservationsForContext(this, &kColorMenuItemViewContext);
}

void PZColorMenuItemView::updateColorButtons()
{
    for (int i = 0; i < ButtonCount; ++i)
        m_buttons[i]->setColor(PZUsedColorList::sharedUsedColorList()->colorAt(i));
}

void PZColorMenuItemView::selectColor(int index)
{
    // An empty slot shows white but holds no colour: clicking it chooses nothing.
    if (index < 0 || index >= PZUsedColorList::sharedUsedColorList()->colors().size())
        return;
    // Stored before the signal, which carries no colour: a receiver reads selectedColor().
    m_selectedColor = PZUsedColorList::sharedUsedColorList()->colorAt(index);
    emit colorChosen();
}
