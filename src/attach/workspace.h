#pragma once

#include "attach/runningapplication.h"
#include "objectmodel/object.h"
#include "platform/timer.h"

#include <QVariantList>

#include <functional>

class PZRunningApplicationItem;

// The running applications of this session as a list of objects that key-value observers can
// follow ("runningApplications"). While following, it reads the list again every
// refreshInterval seconds and announces a change only when an application started or ended;
// an application that stays keeps its object. The chooser follows it while it is shown.
class PZWorkspace : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(
        QVariantList runningApplications READ runningApplications NOTIFY runningApplicationsChanged)
    Q_PROPERTY(bool following READ isFollowing WRITE setFollowing NOTIFY followingChanged)

public:
    struct Key
    {
        static constexpr QLatin1StringView runningApplications { "runningApplications" };
        static constexpr QLatin1StringView following { "following" };
    };

    using Listing = std::function<QList<PZRunningApplication>()>;

    static constexpr double refreshInterval = 2.0;

    // Lists with PZRunningApplication::runningApplications() unless another listing is given.
    explicit PZWorkspace(Listing listing = {}, QObject *parent = nullptr);
    ~PZWorkspace() override;

    // The application's workspace, created on first use.
    static PZWorkspace *sharedWorkspace();

    // PZRunningApplicationItem objects, in the listing's order.
    QVariantList runningApplications() const;

    // Following reads the list at once and then at every interval.
    bool isFollowing() const { return m_following; }
    void setFollowing(bool following);
    // Reads the list now.
    void refresh();

Q_SIGNALS:
    void runningApplicationsChanged();
    void followingChanged();

private:
    void scheduleRefresh();

    Listing m_listing;
    QList<PZRunningApplicationItem *> m_items;
    platform::Timer m_timer;
    bool m_following = false;
};
