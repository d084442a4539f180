#pragma once

#include <QComboBox>

#include "inspector/inspectorproperty.h"

#include <QIcon>
#include <QList>
#include <QPointer>

class PZDelayedInvocation;

// The pop-up of a chooser: one item per visible choice; picking one writes its value to the
// owner (when it differs) and ends the edit. While installed it follows the owner's value once
// per run-loop pass, showing "Multiple Values" or "No Selection" for the markers and nothing
// for a value no item has.
class PZChooserPopUpProperty : public PZInspectorProperty
{
    Q_OBJECT

public:
    struct Item
    {
        QString title;
        QIcon image;
        QVariant value;
        bool hidden = false;
        bool enabled = true;
    };

    explicit PZChooserPopUpProperty(QObject *owner);
    ~PZChooserPopUpProperty() override;

    // Read when the view is built.
    void setItems(const QList<Item> &items) { m_items = items; }
    QComboBox *popUpButton() const { return m_popUp; }

    void updateView() override;
    // Writes the value of the item at the pop-up's index, as a pick by the user does.
    void selectItemAtIndex(int index);

    QWidget *viewForBaselineAlignment() override;
    void viewDidInstall() override;
    void viewWillUninstall() override;

protected:
    void loadView() override;

private:
    QList<Item> m_items;
    QPointer<QComboBox> m_popUp;
    std::shared_ptr<PZDelayedInvocation> m_update;
};
