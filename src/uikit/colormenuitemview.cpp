#include "uikit/colormenuitemview.h"

#include "observation/observations.h"
#include "uikit/colorbutton.h"
#include "uikit/usedcolorlist.h"

#include <QLabel>

namespace {
const char kColorMenuItemViewContext = 0;
}

PZColorMenuItemView::PZColorMenuItemView(QWidget *parent)
    : PZView(parent)
    , m_label(new QLabel(tr("Recently Used Colors"), this))
{
    setFixedSize(273, 59);
    QFont font = m_label->font();
    font.setPointSizeF(font.pointSizeF() * 11 / 13);
    m_label->setFont(font);
    m_label->setGeometry(19, 2, width() - 19, 14);
    for (int i = 0; i < ButtonCount; ++i) {
        const int row = i / 12;
        const int column = i % 12;
        auto *button = new PZColorButton(this);
        button->setGeometry(18 + 20 * column, 18 + 22 * row, 18, 18);
        button->setColor(PZUsedColorList::sharedUsedColorList()->colorAt(i));
        connect(button, &QAbstractButton::clicked, this, [this, i] { selectColor(i); });
        m_buttons.append(button);
    }
}

PZColorButton *PZColorMenuItemView::button(int index) const
{
    return m_buttons.value(index);
}

void PZColorMenuItemView::viewDidInstall()
{
    PZView::viewDidInstall();
    addObservationWithObject(
        this, PZUsedColorList::sharedUsedColorList(), QStringLiteral("colors"),
        PZChangedObservingOption,
        [self = QPointer(this)](PZBlockObservation *, const QVariantMap &) {
            if (self)
                self->updateColorButtons();
        },
        &kColorMenuItemViewContext);
    updateColorButtons();
}

void PZColorMenuItemView::viewWillUninstall()
{
    PZView::viewWillUninstall();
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
    m_selectedColor = PZUsedColorList::sharedUsedColorList()->colorAt(index);
    emit colorChosen();
}
