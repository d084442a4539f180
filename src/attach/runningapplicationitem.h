#pragma once

#include "attach/runningapplication.h"
#include "objectmodel/object.h"

#include <QIcon>

// A running application as an object, so that controllers, bindings and item models reach its
// keys by key path. Made by the workspace, which keeps one item per process for as long as the
// process stays the same.
class PZRunningApplicationItem : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(QString localizedName READ localizedName CONSTANT)
    Q_PROPERTY(QString bundleIdentifier READ bundleIdentifier CONSTANT)
    Q_PROPERTY(qint64 processIdentifier READ processIdentifier CONSTANT)
    Q_PROPERTY(QIcon icon READ icon CONSTANT)

public:
    explicit PZRunningApplicationItem(
        const PZRunningApplication &application, QObject *parent = nullptr);

    const PZRunningApplication &application() const { return m_application; }
    QString displayName() const { return m_application.displayName(); }
    QString localizedName() const { return m_application.localizedName(); }
    QString bundleIdentifier() const { return m_application.bundleIdentifier(); }
    qint64 processIdentifier() const { return m_application.processIdentifier(); }
    // The desktop entry's icon, else a generic one, so that every row has its picture.
    QIcon icon() const;

private:
    PZRunningApplication m_application;
    mutable QIcon m_icon;
};
