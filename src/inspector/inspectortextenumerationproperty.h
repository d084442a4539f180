#pragma once

#include "inspector/inspectorenumerationproperty.h"

#include <QPointer>

#include <QComboBox>
#include <QLabel>

// The pop-up enumeration editor: one item per entry, a separator between option groups, and
// at the end a separator, "No Selection" and "Multiple Values". The item whose value equals the
// owner's value is selected; a hidden item can be selected (its title shows in the button) but
// stays out of the open list, a disabled one cannot be picked. The marker items show only while
// they stand for the value. Picking an item writes its value to every selected object.
class PZInspectorTextEnumerationProperty : public PZInspectorEnumerationProperty
{
    Q_OBJECT

public:
    explicit PZInspectorTextEnumerationProperty(QObject *owner);
    ~PZInspectorTextEnumerationProperty() override;

    QComboBox *popUpButton() const { return m_popUpButton; }
    QLabel *label() const { return m_label; }
    // Rows of the marker items; -1 before the first rebuild.
    int separatorRow() const { return m_separatorRow; }
    int noSelectionRow() const { return m_noSelectionRow; }
    int multipleValuesRow() const { return m_multipleValuesRow; }

    // The first entry row (hidden and disabled ones included) whose value equals the value;
    // -1 when none does.
    int rowForValue(const QVariant &value) const;
    // Whether the open list leaves the row out.
    bool isRowHidden(int row) const;

    void updateView() override;
    // Writes the value of the item at the row, as a pick by the user does.
    void selectItemAtIndex(int row);
    void userDidChangeValue(QObject *sender) override;
    QWidget *viewForBaselineAlignment() override;

protected:
    void loadView() override;
    void rebuildView() override;
    QWidget *enumerationControl() const override;
    QWidget *captionView() const override;

private:
    void addEntry(const Entry &entry);
    int addMarkerItem(const QString &title);
    void setRowHidden(int row, bool hidden);
    bool controlEnabled() const;

    QPointer<QComboBox> m_popUpButton;
    QPointer<QLabel> m_label;
    int m_separatorRow = -1;
    int m_noSelectionRow = -1;
    int m_multipleValuesRow = -1;
};
