#pragma once

#include "inspector/option.h"

#include <QList>
#include <QObject>

// An ordered group of an enumeration editor's entries: entries read at run time from two
// parallel owner lists (values, and titles or images), then the group's fixed options. Both key
// paths are evaluated against the editor's owner, never against the group. The group files the
// observations of its pair that an installed editor makes, so an editor that stops following
// it removes them from the group.
class PZOptionGroup : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString enumeratedDisplayValuesKeyPath READ enumeratedDisplayValuesKeyPath WRITE
            setEnumeratedDisplayValuesKeyPath NOTIFY enumeratedDisplayValuesKeyPathChanged)
    Q_PROPERTY(QString enumeratedValuesKeyPath READ enumeratedValuesKeyPath WRITE
            setEnumeratedValuesKeyPath NOTIFY enumeratedValuesKeyPathChanged)

public:
    explicit PZOptionGroup(QObject *parent = nullptr);
    explicit PZOptionGroup(const QList<PZOption> &options, QObject *parent = nullptr);

    QString enumeratedDisplayValuesKeyPath() const { return m_displayValuesKeyPath; }
    void setEnumeratedDisplayValuesKeyPath(const QString &keyPath);
    QString enumeratedValuesKeyPath() const { return m_valuesKeyPath; }
    void setEnumeratedValuesKeyPath(const QString &keyPath);
    QList<PZOption> options() const { return m_options; }
    void setOptions(const QList<PZOption> &options) { m_options = options; }

signals:
    void enumeratedDisplayValuesKeyPathChanged();
    void enumeratedValuesKeyPathChanged();

private:
    QString m_displayValuesKeyPath;
    QString m_valuesKeyPath;
    QList<PZOption> m_options;
};

// An option group as a plain value, for the "optionGroups" setting of an enumeration editor,
// which makes its groups from it.
struct PZOptionGroupDescription
{
    QList<PZOption> options;
    QString enumeratedValuesKeyPath;
    QString enumeratedDisplayValuesKeyPath;
};
using PZOptionGroupDescriptions = QList<PZOptionGroupDescription>;
