/*
 * Ties a combo box to the owner's value in both directions. A pick goes through selectItemAtIndex,
 * which writes the reflected value and reports the edit. A change of the owner's value schedules a
 * delayed updateView, which selects the matching row. The observation exists only between
 * viewDidInstall and viewWillUninstall, while the delayed update is made once and kept for later
 * installs.
 */
#include "inspector/chooserpopupproperty.h"

#include "observation/delayedinvocation.h"
#include "observation/observations.h"
#include "platform/guardedcall.h"
#include "platform/value.h"
#include "uikit/stacklayout.h"

#include <QComboBox>
#include <QStandardItemModel>

namespace {
// Only its address counts: it marks this class's observations, so they can be removed without
// touching others on the same object.
const char popUpContext = 0;
}

PZChooserPopUpProperty::PZChooserPopUpProperty(QObject *owner)
    : PZInspectorProperty(owner)
{ }

PZChooserPopUpProperty::~PZChooserPopUpProperty()
{
    removeAllObservationsForContext(this, &popUpContext);
    // Stops an update still waiting to run when the editor goes away.
    if (m_update)
        m_update->cancel();
}

void PZChooserPopUpProperty::loadView()
{
    auto *root = new PZView;
    root->setObjectName(QStringLiteral("chooserPopUp"));
    auto *layout = new StackLayout(Qt::Horizontal, root);
    auto *popUp = new QComboBox(root);
    popUp->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto *model = new QStandardItemModel(popUp);
    for (const Item &item : std::as_const(m_items)) {
        // Hidden items get no row, so a row number is no index into m_items: with the second of
        // three items hidden, the third is row 1. Each row therefore carries its own value.
        if (item.hidden)
            continue;
        auto *row = new QStandardItem(item.image, item.title);
        row->setData(item.value, Qt::UserRole);
        row->setEnabled(item.enabled);
        model->appendRow(row);
    }
    popUp->setModel(model);
    layout->adoptChildren();
    m_popUp = popUp;
    // Qt sends activated only for picks by the user, so updateView can set the index without
    // writing the value back.
    connect(popUp, &QComboBox::activated, this, [this](int index) {
        platform::guardedCall("chooser pop-up pick", [&] { selectItemAtIndex(index); });
    });
    setView(root);
}

void PZChooserPopUpProperty::selectItemAtIndex(int index)
{
    if (!m_popUp || index < 0 || index >= m_popUp->count())
        return;
    const QVariant value = m_popUp->itemData(index, Qt::UserRole);
    // Picking the item already in force writes nothing and reports no edit.
    if (platform::isEqual(value, reflectedValue()))
        return;
    // The value has to be written before the edit is reported, so that whoever hears of the edit
    // finds the new value.
    setReflectedValue(value);
    userDidChangeValue(m_popUp);
}

void PZChooserPopUpProperty::updateView()
{
    if (!m_popUp)
        return;
    const QVariant value = reflectedValue();
    // Stays -1 when no row matches, which clears the selection. If two rows hold equal values, the
    // first one wins.
    int found = -1;
    for (int i = 0; i < m_popUp->count() && found < 0; ++i)
        if (platform::isEqual(m_popUp->itemData(i, Qt::UserRole), value))
            found = i;
    m_popUp->setCurrentIndex(found);
    // A combo box shows its placeholder only while no row is selected. The text is cleared for
    // ordinary values, or an old marker text would remain for a value that no row has.
    if (platform::isMarker(value, platform::MarkerKind::MultipleValues))
        m_popUp->setPlaceholderText(tr("Multiple Values"));
    else if (platform::isMarker(value, platform::MarkerKind::NoSelection))
        m_popUp->setPlaceholderText(tr("No Selection"));
    else
        m_popUp->setPlaceholderText(QString());
}

QWidget *PZChooserPopUpProperty::viewForBaselineAlignment()
{
    // Aligns to the combo box itself rather than the root view around it; the casts give both
    // branches one type.
    return m_popUp ? static_cast<QWidget *>(m_popUp) : static_cast<QWidget *>(view());
}

void PZChooserPopUpProperty::viewDidInstall()
{
    PZInspectorProperty::viewDidInstall();
    bindEnabledKeyPathToControl(m_popUp);
    // Made at the first install only; a later install finds it and reuses it.
    if (!m_update) {
        m_update = PZDelayedInvocation::delayedInvocationWithBlock([self = QPointer(this)] {
            if (self)
                self->updateView();
        });
    }
    if (!keyPath().isEmpty() && owner()) {
        addObservationWithObject(
            this, owner(), keyPath(), 0,
            [self = QPointer(this)](PZBlockObservation *, const QVariantMap &) {
                // Only schedules, so several changes before the next pass lead to one update.
                if (self && self->m_update)
                    self->m_update->schedule();
            },
            &popUpContext);
    }
    // Called directly, so the pop-up shows the current value at once instead of waiting for a
    // change.
    updateView();
}

void PZChooserPopUpProperty::viewWillUninstall()
{
    PZInspectorProperty::viewWillUninstall();
    // Must undo what viewDidInstall added, or each further install would leave one more
    // observation behind.
    removeAllObservationsForContext(this, &popUpContext);
}
