/*
 * Keeps a list of application objects in step with the listing function, reusing the object of
 * each application that stayed the same so that observers can hold on to it. Turning following on
 * refreshes at once; each refresh then arms a single-shot timer for the next, until following is
 * turned off. The objects are children of the workspace, and those that drop out of the list are
 * deleted later.
 */
#include "attach/workspace.h"

#include "attach/runningapplicationitem.h"
#include "platform/value.h"

#include <QCoreApplication>

namespace {

// The pid alone is not enough: the system reuses pids, and a process can replace its program by
// exec. Any difference here gives the application a new object.
bool sameApplication(const PZRunningApplication &a, const PZRunningApplication &b)
{
    return a.processIdentifier() == b.processIdentifier()
        && a.executablePath() == b.executablePath() && a.bundleIdentifier() == b.bundleIdentifier()
        && a.localizedName() == b.localizedName() && a.iconName() == b.iconName();
}

} // namespace

PZWorkspace::PZWorkspace(Listing listing, QObject *parent)
    : platform::Object(parent)
    , m_listing(listing ? std::move(listing)
                        : Listing([] { return PZRunningApplication::runningApplications(); }))
{ }

PZWorkspace::~PZWorkspace()
{
    m_timer.invalidate();
}

PZWorkspace *PZWorkspace::sharedWorkspace()
{
    // The first call fixes the parent, so the application object should exist by then.
    static PZWorkspace *workspace = new PZWorkspace({}, QCoreApplication::instance());
    return workspace;
}

QVariantList PZWorkspace::runningApplications() const
{
    QVariantList objects;
    objects.reserve(m_items.size());
    for (PZRunningApplicationItem *item : m_items)
        objects.append(platform::fromObject(item));
    return objects;
}

void PZWorkspace::setFollowing(bool following)
{
    if (following == m_following)
        return;
    willChangeValue(Key::following);
    m_following = following;
    didChangeValue(Key::following);
    Q_EMIT followingChanged();
    // Drops a refresh still waiting from before; when following was turned on, refresh() arms the
    // timer anew.
    m_timer.invalidate();
    if (m_following)
        refresh();
}

void PZWorkspace::refresh()
{
    const QList<PZRunningApplication> listed = m_listing();
    QList<PZRunningApplicationItem *> items;
    items.reserve(listed.size());
    bool changed = listed.size() != m_items.size();
    for (const PZRunningApplication &application : listed) {
        auto kept = std::find_if(
            m_items.cbegin(), m_items.cend(), [&](const PZRunningApplicationItem *item) {
                return sameApplication(item->application(), application);
            });
        if (kept != m_items.cend()) {
            // items.size() is the place this object is about to take, so a move counts as a change
            // too. From A, B, C to B, C, A the size is equal and nothing is new, but B goes from 1
            // to 0.
            changed = changed || m_items.indexOf(*kept) != items.size();
            items.append(*kept);
        } else {
            changed = true;
            items.append(new PZRunningApplicationItem(application, this));
        }
    }
    if (changed) {
        const QList<PZRunningApplicationItem *> old = m_items;
        const QString key = QStringLiteral("runningApplications");
        willChangeValue(key);
        m_items = items;
        didChangeValue(key);
        Q_EMIT runningApplicationsChanged();
        // Deleted only after the change was announced, and then from the event loop, so observers
        // can still let go of the old objects.
        for (PZRunningApplicationItem *item : old) {
            if (!m_items.contains(item))
                item->deleteLater();
        }
    }
    scheduleRefresh();
}

void PZWorkspace::scheduleRefresh()
{
    // A refresh called by hand replaces the waiting one, so at most one is pending and the
    // interval counts from the latest listing.
    m_timer.invalidate();
    if (!m_following)
        return;
    m_timer = platform::Timer::singleShot(
        refreshInterval, [this] { refresh(); }, this);
}
