/*
 * Gives the controller and model tests a small observable object. Each property is read from a
 * member and written through a setter that announces the change itself; no property has a change
 * signal.
 */
#pragma once

#include "objectmodel/object.h"

#include <QVariantList>

// A model object for controller tests: a few announced keys and a to-many "children".
class ModelItem : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(int rank READ rank WRITE setRank)
    Q_PROPERTY(QVariantList children READ children WRITE setChildren)

public:
    explicit ModelItem(const QString &title = QString(), int rank = 0, QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int rank() const { return m_rank; }
    void setRank(int rank);
    QVariantList children() const { return m_children; }
    void setChildren(const QVariantList &children);

    bool automaticallyNotifiesObserversForKey(const QString &key) const override;

private:
    QString m_title;
    // Not a constructor argument, so new items all start enabled and setEnabled(false) is a real
    // change.
    bool m_enabled = true;
    int m_rank = 0;
    QVariantList m_children;
};
