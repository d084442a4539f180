#pragma once

#include "inspector/inspectorproperty.h"
#include "inspector/optiongroup.h"

#include <QIcon>
#include <QList>
#include <QPointer>

#include <optional>

// Base of the enumeration editors (pop-up and segmented): shows one owner value as one of a set
// of entries and writes the value of the entry the user picks. The entries come from the
// editor's own run-time pair of owner lists (values, and titles or images), then from each
// option group in order: the group's run-time pair, then its fixed options. While installed the
// editor follows every source and rebuilds its control at once when one changes.
//
// With a bit mask the editor shows and writes only the masked bits: the shown value is the fold
// of each selected object's masked value, and a pick replaces the masked bits of each object
// on its own, keeping the bits outside the mask.
class PZInspectorEnumerationProperty : public PZInspectorProperty
{
    Q_OBJECT
    Q_PROPERTY(QString enumeratedDisplayValuesKeyPath READ enumeratedDisplayValuesKeyPath WRITE
            setEnumeratedDisplayValuesKeyPath NOTIFY enumeratedDisplayValuesKeyPathChanged)
    Q_PROPERTY(QString enumeratedValuesKeyPath READ enumeratedValuesKeyPath WRITE
            setEnumeratedValuesKeyPath NOTIFY enumeratedValuesKeyPathChanged)

public:
    struct Entry
    {
        QString title;
        QIcon image;
        QVariant value;
        bool hidden = false;
        bool enabled = true;
    };
    // The entries of one source of groups: the editor's own pair first, then one per group.
    using EntryGroups = QList<QList<Entry>>;

    explicit PZInspectorEnumerationProperty(QObject *owner);
    ~PZInspectorEnumerationProperty() override;

    // Groups without a parent become the editor's children. Set while installed, the groups
    // that come are followed, those that go are dropped, and the control is rebuilt once;
    // the same groups in the same order change nothing.
    QList<PZOptionGroup *> optionGroups() const;
    void setOptionGroups(const QList<PZOptionGroup *> &groups);
    std::optional<quint64> bitMask() const { return m_bitMask; }
    void setBitMask(std::optional<quint64> mask) { m_bitMask = mask; }
    QString enumeratedDisplayValuesKeyPath() const { return m_displayValuesKeyPath; }
    void setEnumeratedDisplayValuesKeyPath(const QString &keyPath);
    QString enumeratedValuesKeyPath() const { return m_valuesKeyPath; }
    void setEnumeratedValuesKeyPath(const QString &keyPath);

    // The entries of a run-time pair of owner key paths: none unless both lists are there, are
    // no selection markers and have the same length.
    QList<Entry> entriesForKeyPaths(
        const QString &displayKeyPath, const QString &valuesKeyPath) const;
    static Entry entryForOption(const PZOption &option);
    // The editor's own entries, then each group's, as they stand now.
    EntryGroups entryGroups() const;

    // The value shown: reflectedValue without a mask, else the fold of the masked values of the
    // selected objects (a marker when nothing is selected or they disagree).
    QVariant shownValue() const;

    QList<QWidget *> enabledControls() const override;
    QStringList keyPathsForViewUpdate() const override;
    void editorDidInstall() override;
    void editorWillUninstall() override;

signals:
    void enumeratedDisplayValuesKeyPathChanged();
    void enumeratedValuesKeyPathChanged();

protected:
    // Remakes the control's items from entryGroups().
    virtual void rebuildView() = 0;
    // The control whose enabled state the enabled binding drives.
    virtual QWidget *enumerationControl() const = 0;
    // The caption under the control, bound to titleKeyPath at install; null without one.
    virtual QWidget *captionView() const = 0;
    // The last step of install: follow the value. By default every change asks for one delayed
    // update, and the current value is shown at once.
    virtual void observeValue();
    // Observes the owner at keyPath with the options until uninstall; each delivery asks for
    // one delayed update.
    void observeKeyPath(quint64 options);

    // Writes a picked entry's value, object by object (under the mask, when there is one),
    // then ends the edit.
    void writePickedValue(const QVariant &value, QObject *sender);

private:
    void startObservationForOptionGroup(PZOptionGroup *group);
    void stopObservationForOptionGroup(PZOptionGroup *group);
    void observeSources();
    void rebuildNow();

    QList<QPointer<PZOptionGroup>> m_optionGroups;
    std::optional<quint64> m_bitMask;
    QString m_displayValuesKeyPath;
    QString m_valuesKeyPath;
    bool m_installed = false;
};
