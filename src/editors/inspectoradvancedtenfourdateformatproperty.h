#pragma once

#include "editors/dateformatbehavior.h"
#include "inspector/inspectorstringproperty.h"

#include <QPointer>
#include <QStringList>
#include <QTableWidget>

// A date format edited as raw text in the string editor's field, with a table of whole preset
// formats under it: the field writes as the string editor does, and one click on a preset
// writes that preset (to every selected object, also over objects that disagree). This class
// offers Unicode patterns; its subclass percent formats.
class PZInspectorAdvancedTenFourDateFormatProperty : public PZInspectorStringProperty
{
    Q_OBJECT
    Q_PROPERTY(QStringList presets READ presets WRITE setPresets NOTIFY presetsChanged)

public:
    explicit PZInspectorAdvancedTenFourDateFormatProperty(QObject *owner);
    ~PZInspectorAdvancedTenFourDateFormatProperty() override;

    // The rows of the table, shown as they are.
    QStringList presets() const { return m_presets; }
    void setPresets(const QStringList &presets);

    QTableWidget *tableView() const { return m_tableView; }

    // Ends an edit of the field as Return does: an edited text that differs from the value is
    // written.
    void commitText();
    // Writes the preset of the row unless it is the value already; a row outside the table
    // does nothing.
    void selectPreset(int row);

signals:
    void presetsChanged();

protected:
    PZInspectorAdvancedTenFourDateFormatProperty(QObject *owner, PZDateFormatBehavior behavior);

    void loadView() override;

private:
    void fillTable();

    QStringList m_presets;
    QPointer<QTableWidget> m_tableView;
};
