#pragma once

#include "inspector/inspectorproperty.h"
#include "uikit/colorlists.h"
#include "uikit/colorpopupbutton.h"

#include <QLabel>
#include <QPointer>

// A colour in the kit's colour pop-up button, which shares the one colour panel with the other
// pop-ups: the editor hands it a colour list and a default colour at install, shows the owner's
// colour (a marker by its title) and writes a picked colour that differs. Nothing selected
// disables it.
class PZInspectorColorProperty : public PZInspectorProperty
{
    Q_OBJECT
    Q_PROPERTY(QVariant defaultColor READ defaultColor WRITE setDefaultColor)

public:
    explicit PZInspectorColorProperty(QObject *owner);
    ~PZInspectorColorProperty() override;

    // Both reach the pop-up at the next install.
    PZColorList colorList() const { return m_colorList; }
    void setColorList(const PZColorList &list) { m_colorList = list; }
    QVariant defaultColor() const { return m_defaultColor; }
    void setDefaultColor(const QVariant &color) { m_defaultColor = color; }

    PZColorPopUpButton *popUpButton() const { return m_popUpButton; }
    QLabel *label() const { return m_label; }

    QWidget *viewForBaselineAlignment() override;
    void updateView() override;
    // Writes the pop-up's colour when it differs from the value, then ends the edit.
    void userDidChangeValue(QObject *sender) override;
    QWidget *captionView() const override;
    QStringList keyPathsForViewUpdate() const override;
    void editorDidInstall() override;

protected:
    void loadView() override;

private:
    PZColorList m_colorList;
    QVariant m_defaultColor;
    QPointer<PZColorPopUpButton> m_popUpButton;
    QPointer<QLabel> m_label;
};
