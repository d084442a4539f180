#pragma once

#include "inspector/inspectorproperty.h"
#include "inspector/inspectorsection.h"
#include "inspector/inspectorsliver.h"

#include <QPointer>

// Edits a list of numbers, one per part of the object (a split view's holding priorities): a
// section titled with the editor's title holding one row per element ("Pane 1", "Pane 2" …),
// each a number field with a slider. An element edit writes the whole list with that element
// changed, the same list to every selected object. Up to 26 elements, keyed "a" to "z" in
// valuesDictionary; a longer list, or selected objects whose lists differ, shows no rows and is
// never written back shortened. Owner changes refresh the rows once, on the next run-loop pass.
class PZInspectorPrioritiesListProperty : public PZInspectorProperty
{
    Q_OBJECT
    Q_PROPERTY(QString propertyTitles READ propertyTitles WRITE setPropertyTitles)
    Q_PROPERTY(QVariant minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(QVariant maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(QVariant increment READ increment WRITE setIncrement)
    Q_PROPERTY(QString minimumKeyPath READ minimumKeyPath WRITE setMinimumKeyPath)
    Q_PROPERTY(QString maximumKeyPath READ maximumKeyPath WRITE setMaximumKeyPath)
    Q_PROPERTY(QString incrementKeyPath READ incrementKeyPath WRITE setIncrementKeyPath)
    Q_PROPERTY(QVariantMap valuesDictionary READ valuesDictionary WRITE setValuesDictionary NOTIFY
            valuesDictionaryChanged)

public:
    static constexpr int MaximumCount = 26;

    explicit PZInspectorPrioritiesListProperty(QObject *owner);
    ~PZInspectorPrioritiesListProperty() override;

    // The row title of each element: its number counted from 1 in place of "%li" (or "%ld",
    // "%d"). The text is never used as a format of its own.
    QString propertyTitles() const { return m_propertyTitles; }
    void setPropertyTitles(const QString &titles) { m_propertyTitles = titles; }
    QVariant minimum() const { return m_minimum; }
    void setMinimum(const QVariant &minimum) { m_minimum = minimum; }
    QVariant maximum() const { return m_maximum; }
    void setMaximum(const QVariant &maximum) { m_maximum = maximum; }
    QVariant increment() const { return m_increment; }
    void setIncrement(const QVariant &increment) { m_increment = increment; }
    QString minimumKeyPath() const { return m_minimumKeyPath; }
    void setMinimumKeyPath(const QString &keyPath) { m_minimumKeyPath = keyPath; }
    QString maximumKeyPath() const { return m_maximumKeyPath; }
    void setMaximumKeyPath(const QString &keyPath) { m_maximumKeyPath = keyPath; }
    QString incrementKeyPath() const { return m_incrementKeyPath; }
    void setIncrementKeyPath(const QString &keyPath) { m_incrementKeyPath = keyPath; }
    QVariantMap valuesDictionary() const { return m_valuesDictionary; }
    void setValuesDictionary(const QVariantMap &values);

    PZInspectorSection *section() const { return m_section; }
    QList<PZInspectorSliver *> valueSlivers() const;
    QList<PZInspectorProperty *> valueProperties() const;

    // "a" for the first element … "z" for the 26th.
    static QString keyForIndex(int index);
    QString titleForIndex(int index) const;

    void updateView() override;
    // The end of an element edit (the element editors' action): writes the whole list, then
    // ends the edit as every editor does.
    Q_INVOKABLE void elementValueDidChange();
    QWidget *viewForBaselineAlignment() override;

signals:
    void valuesDictionaryChanged();

protected:
    void loadView() override;

private:
    void showRows(int count);

    QString m_propertyTitles;
    QVariant m_minimum;
    QVariant m_maximum;
    QVariant m_increment;
    QString m_minimumKeyPath;
    QString m_maximumKeyPath;
    QString m_incrementKeyPath;
    QVariantMap m_valuesDictionary;
    // The number of elements the dictionary stands for; -1 while nothing can be written.
    int m_count = -1;
    QPointer<PZInspectorSection> m_section;
    QList<QPointer<PZInspectorSliver>> m_valueSlivers;
    QList<QPointer<PZInspectorProperty>> m_valueProperties;
};
