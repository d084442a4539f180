#pragma once

#include "editors/dateformatbehavior.h"
#include "inspector/inspectorproperty.h"
#include "uikit/growingtextfield.h"

#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QTableWidget>

// A date format edited as raw text, with a table of whole preset formats under it: Return or
// leaving the field writes the text once when it differs from the value, and one click on a
// preset writes that preset (to every selected object, also over objects that disagree). The
// selection markers show as the emptied, read-only field's placeholder. This class offers
// Unicode patterns; its subclass percent formats.
class PZInspectorAdvancedTenFourDateFormatProperty : public PZInspectorProperty
{
    Q_OBJECT
    Q_PROPERTY(QString placeholder READ placeholder WRITE setPlaceholder NOTIFY placeholderChanged)
    Q_PROPERTY(QStringList presets READ presets WRITE setPresets NOTIFY presetsChanged)

public:
    explicit PZInspectorAdvancedTenFourDateFormatProperty(QObject *owner);
    ~PZInspectorAdvancedTenFourDateFormatProperty() override;

    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder);
    // The rows of the table, shown as they are.
    QStringList presets() const { return m_presets; }
    void setPresets(const QStringList &presets);

    PZGrowingTextField *textField() const { return m_textField; }
    QTableWidget *tableView() const { return m_tableView; }
    QLabel *label() const { return m_label; }

    QWidget *viewForBaselineAlignment() override;
    void updateView() override;
    QWidget *captionView() const override;
    QList<QWidget *> enabledControls() const override;

    // Writes the field's text when it differs from the value, then ends the edit.
    void commitText();
    // Writes the preset of the row unless it is the value already; a row outside the table
    // does nothing.
    void selectPreset(int row);

signals:
    void placeholderChanged();
    void presetsChanged();

protected:
    PZInspectorAdvancedTenFourDateFormatProperty(QObject *owner, PZDateFormatBehavior behavior);

    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillTable();

    QString m_placeholder;
    QStringList m_presets;
    QPointer<PZGrowingTextField> m_textField;
    QPointer<QTableWidget> m_tableView;
    QPointer<QLabel> m_label;
};
