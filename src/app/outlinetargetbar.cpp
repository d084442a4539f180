#include "app/outlinetargetbar.h"

#include "platform/peertext.h"

#include "app/columnbars.h"
#include "app/targetpopupbutton.h"
#include "app/targettitles.h"
#include "connection/interfaceserver.h"
#include "observation/observations.h"
#include "platform/connectentry.h"
#include "platform/peertext.h"
#include "platform/value.h"
#include "uikit/actionbar.h"
#include "uikit/actionbaritem.h"
#include "uikit/bar.h"
#include "uikit/bartogglebutton.h"

#include <QComboBox>
#include <QTextDocument>
#include <QToolButton>

namespace {

const char titlesContext = 0;

} // namespace

PZOutlineTargetBar::PZOutlineTargetBar(QObject *parent)
    : QObject(parent)
{ }

PZOutlineTargetBar::~PZOutlineTargetBar()
{
    stopFollowingTitles();
}

QWidget *PZOutlineTargetBar::createView()
{
    auto *bar = new PZBar;
    PZActionBar *actionBar = PZColumnBars::createActionBar(bar);
    actionBar->setEdgeInsets({ 0, 4, 0, 4 });

    // Shows whether the listener runs; nothing enables it, so the listener started with the
    // window keeps running.
    QIcon images;
    images.addFile(QStringLiteral(":/images/PZStartTemplate.svg"), {}, QIcon::Normal, QIcon::Off);
    images.addFile(QStringLiteral(":/images/PZStopTemplate.svg"), {}, QIcon::Normal, QIcon::On);
    images.addFile(QStringLiteral(":/images/PZStartTemplate.svg"), {}, QIcon::Disabled, QIcon::Off);
    images.addFile(QStringLiteral(":/images/PZStopTemplate.svg"), {}, QIcon::Disabled, QIcon::On);
    auto *toggle
        = new PZBarToggleButton(images, QSize(12, 12), tr("Connect with application"), actionBar);
    toggle->setEnabled(false);
    platform::connectEntry("PZOutlineTargetBar", toggle, &QToolButton::clicked, this,
        &PZOutlineTargetBar::listenerToggled);
    PZActionBarItem *toggleItem = PZColumnBars::createViewItem(toggle, actionBar);
    toggleItem->setMinSize(QSizeF(17, 0));
    toggleItem->setEdgeInsets({ 0, 0, 0, 4 });
    m_connectedButton = toggle;

    auto *popUp = new PZTargetPopUpButton(actionBar);
    popUp->setPlaceholderText(tr("No Target"));
    popUp->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The list takes the room the other items leave, and gives it up first.
    popUp->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    popUp->setEnabled(false);
    popUp->setCurrentIndex(-1);
    platform::connectEntry("PZOutlineTargetBar", popUp, &QComboBox::activated, this,
        [this](int row) { emit targetChosen(targets().value(row)); });
    PZActionBarItem *popUpItem = PZColumnBars::createViewItem(popUp, actionBar);
    popUpItem->setMinSize(QSizeF(0, 21));
    m_popUpButton = popUp;

    m_items = { toggleItem, PZColumnBars::createSeparatorItem(actionBar), popUpItem };
    m_actionBar = actionBar;
    updateItems();
    return bar;
}

void PZOutlineTargetBar::setAccessory(QWidget *accessory)
{
    m_accessory = accessory;
    updateItems();
}

// The connect toggle, a separator and the target list; then the accessory, after a separator.
void PZOutlineTargetBar::updateItems()
{
    if (!m_actionBar)
        return;
    QList<PZActionBarItem *> items = m_items;
    if (m_accessory) {
        if (!m_accessoryItem || m_accessoryItem->view() != m_accessory) {
            delete m_accessoryItem.data();
            m_accessoryItem = PZColumnBars::createViewItem(m_accessory, m_actionBar);
            m_accessoryItem->setEdgeInsets({ 0, 4, 0, 0 });
        }
        if (!m_accessorySeparatorItem)
            m_accessorySeparatorItem = PZColumnBars::createSeparatorItem(m_actionBar);
        items << m_accessorySeparatorItem << m_accessoryItem;
    }
    m_actionBar->setItems(items);
}

void PZOutlineTargetBar::setTargets(const QList<PZInterfaceServer *> &targets)
{
    m_targets.clear();
    for (PZInterfaceServer *target : targets)
        m_targets.append(target);
    if (!m_popUpButton)
        return;
    QComboBox *popUp = m_popUpButton;
    const QSignalBlocker blocker(popUp);
    // Only the rows of targets that came or went change, so that an open list keeps its rows
    // while peers come and go.
    const auto targetAt = [popUp](int row) {
        return qobject_cast<PZInterfaceServer *>(platform::objectValue(popUp->itemData(row)));
    };
    for (int row = 0; row < targets.size(); ++row) {
        while (row < popUp->count() && targetAt(row) != targets[row]
            && !targets.contains(targetAt(row)))
            popUp->removeItem(row);
        if (row == popUp->count() || targetAt(row) != targets[row])
            popUp->insertItem(row, QString(), platform::fromObject(targets[row]));
    }
    while (popUp->count() > targets.size())
        popUp->removeItem(popUp->count() - 1);
    updateTitles();
    observeTitles();
    popUp->setEnabled(!targets.isEmpty());
}

void PZOutlineTargetBar::showTarget(PZInterfaceServer *target)
{
    if (!m_popUpButton)
        return;
    const QSignalBlocker blocker(m_popUpButton);
    m_popUpButton->setCurrentIndex(int(targets().indexOf(target)));
}

void PZOutlineTargetBar::stopFollowingTitles()
{
    removeAllObservationsForContext(this, &titlesContext);
}

void PZOutlineTargetBar::showListenerRunning(bool running)
{
    if (m_connectedButton)
        m_connectedButton->setChecked(running);
}

QList<PZInterfaceServer *> PZOutlineTargetBar::targets() const
{
    QList<PZInterfaceServer *> listed;
    for (const QPointer<PZInterfaceServer> &target : m_targets) {
        if (target)
            listed.append(target);
    }
    return listed;
}

// Each item's text follows its server's name, process id and claim without a rebuild of the list; a
// change of one can change the texts of the others that share its name.
void PZOutlineTargetBar::observeTitles()
{
    stopFollowingTitles();
    for (PZInterfaceServer *target : targets()) {
        addObservationWithObject(this, target,
            QStringList { PZInterfaceServer::Key::displayName,
                PZInterfaceServer::Key::processIdentifier, PZInterfaceServer::Key::processClaim },
            PZChangedObservingOption, &PZOutlineTargetBar::updateTitles, &titlesContext);
    }
}

void PZOutlineTargetBar::updateTitles()
{
    if (!m_popUpButton)
        return;
    const QList<PZInterfaceServer *> listed = targets();
    const QStringList titles = PZServerTitles(listed);
    QComboBox *popUp = m_popUpButton;
    for (int row = 0; row < popUp->count() && row < titles.size(); ++row) {
        popUp->setItemText(row, titles[row]);
        // The tool tip tells the identifier that "connect" takes, which the list does not show.
        QString tip = titles[row];
        const QString identifier = listed[row]->bundleIdentifier();
        if (!identifier.isEmpty())
            tip += u'\n'
                + tr("Application identifier: %1")
                      .arg(platform::shownLine(identifier, platform::ShownLineLimit));
        // A tool tip that looks like markup would be read as markup: the target's text is
        // shown as it is.
        popUp->setItemData(
            row, Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal), Qt::ToolTipRole);
    }
}
