#pragma once

#include "inspector/inspectorproperty.h"
#include "platform/guard.h"
#include "uikit/actionbar.h"

#include <QLabel>
#include <QPointer>
#include <QTableWidget>

class PZActionBarItem;

// Edits a list of strings (a combo box's items, a path control's allowed types) in a one-column
// table with add and remove buttons under it; rows are edited in place and reordered by
// dragging. Every change writes the whole new list to the owner's key path, so every selected
// object receives the same list. Owner changes refresh the table once, on the next run-loop
// pass. A selection marker is never taken for a list: it shows no rows, and nothing can be
// added, removed or edited until the selected objects agree.
class PZInspectorArrayProperty : public PZInspectorProperty
{
    Q_OBJECT
    Q_PROPERTY(QVariant defaultValue READ defaultValue WRITE setDefaultValue)

public:
    explicit PZInspectorArrayProperty(QObject *owner);
    ~PZInspectorArrayProperty() override;

    // What a new row holds ("Item" unless set).
    QVariant defaultValue() const { return m_defaultValue; }
    void setDefaultValue(const QVariant &value) { m_defaultValue = value; }

    QTableWidget *tableView() const { return m_tableView; }
    PZActionBarItem *addActionItem() const { return m_addActionItem; }
    PZActionBarItem *removeActionItem() const { return m_removeActionItem; }
    QLabel *label() const { return m_label; }
    // The list as last read: a list, nil or a selection marker.
    QVariant reflectedValues() const { return m_reflectedValues; }

    int numberOfRows() const;
    QVariant objectValueForRow(int row) const;
    // The end of a row edit: writes the list with the row replaced.
    void setObjectValueForRow(const QVariant &value, int row);
    // The button actions; the sender is passed on to userDidChangeValue.
    void addObject(QObject *sender);
    void removeObject(QObject *sender);
    // Moves one row before the row at the index (the row count: to the end).
    void moveObject(int from, int to, QObject *sender);

    void updateView() override;
    QWidget *captionView() const override;
    QList<QWidget *> enabledControls() const override;
    QWidget *viewForBaselineAlignment() override;
    bool canTileIntoColumnsWithWidth(qreal width) override;

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QStringList keyPathsForViewUpdate() const override;

private:
    QVariantList list() const;
    bool hasList() const;
    void reloadTable();
    void updateActionItems();
    void tableSelectionChanged();
    void rowEdited(int row);
    void rowsDropped(QEvent *event);

    QVariant m_defaultValue;
    QVariant m_reflectedValues;
    QPointer<QTableWidget> m_tableView;
    QPointer<PZActionBar> m_actionBar;
    QPointer<QLabel> m_label;
    PZActionBarItem *m_addActionItem = nullptr;
    PZActionBarItem *m_removeActionItem = nullptr;
    platform::Guard m_reloading;
};
