#pragma once

#include "inspector/inspectorproperty.h"
#include "inspector/paddedtextfield.h"
#include "platform/valuetypes.h"
#include "uikit/popover.h"
#include "uikit/stepper.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QToolButton>

#include <memory>

class PZUnitNumberFormatter;

// Edits one font value: a read-only description ("Helvetica Bold 12"), a picker button over
// its right end and a stepper for the size. The picker opens a popover in which the font is
// chosen by its role (system, bold system, label, menu …) or built from a family, a style and
// a size. Every edit writes one whole font (to every selected object through a controller
// selection) and ends with the base's end of edit. Fonts that do not exist here keep their
// name and size: the family list offers the target's family beside this machine's.
class PZInspectorFontProperty : public PZInspectorProperty
{
    Q_OBJECT
    Q_PROPERTY(QVariant fontSize READ fontSize WRITE setFontSize)
    Q_PROPERTY(QString sizeStepSelector READ sizeStepSelector WRITE setSizeStepSelector)

public:
    // The roles of the font kind pop-up, by tag; 0 is "Custom".
    enum FontKind {
        Custom,
        SystemRegular,
        SystemSmall,
        SystemMini,
        BoldSystemRegular,
        BoldSystemSmall,
        BoldSystemMini,
        ControlContent,
        Label,
        Menu,
        MenuBar,
        Message,
        Palette,
        Title,
        ToolTips,
        User,
        UserFixedPitch,
    };

    explicit PZInspectorFontProperty(QObject *owner);
    ~PZInspectorFontProperty() override;

    // The size of the value, the value itself when it is a selection marker, nil without font.
    QVariant fontSize() const;
    // A marker value becomes the system font of that size; a font keeps its name. Nil and a
    // value that is no number write nothing.
    void setFontSize(const QVariant &size);

    // The owner's method, taking the points to add as a double, that a step of the row's or the
    // popover's stepper calls while the value is several fonts: the owner moves each of its
    // fonts' sizes by them, each font keeping its family and face. Unset, such a step writes
    // the system font of the stepped size.
    QString sizeStepSelector() const { return m_sizeStepSelector; }
    void setSizeStepSelector(const QString &selector) { m_sizeStepSelector = selector; }

    // The font a kind stands for on this machine.
    static platform::Font fontForKind(FontKind kind);

    PZPaddedTextField *textField() const { return m_textField; }
    QToolButton *button() const { return m_button; }
    PZStepper *stepper() const { return m_stepper; }
    QLabel *label() const { return m_label; }
    PZPopover *popover() const { return m_popover; }
    QComboBox *fontPopUpButton() const { return m_fontPopUp; }
    QComboBox *fontFamilyPopUpButton() const { return m_familyPopUp; }
    QComboBox *fontStylePopUpButton() const { return m_stylePopUp; }
    QLineEdit *fontSizeTextField() const { return m_sizeField; }
    PZStepper *fontSizeStepper() const { return m_sizeStepper; }
    QStringList fontFamilies() const { return m_fontFamilies; }
    QStringList fontFaces() const { return m_fontFaces; }

    // The actions of the controls.
    void selectPopover();
    void selectFont();
    void selectFontFamily();
    void selectFontFace();
    void selectDone();
    // The size field's text was committed.
    void sizeFieldDidEndEditing();
    // The description field's text was committed: the font it names, as FontDescription reads
    // a typed one, is written; a text that names none is refused with a beep.
    void textFieldDidEndEditing();

    void updateView() override;
    QWidget *viewForBaselineAlignment() override;
    QWidget *captionView() const override;
    QList<QWidget *> enabledControls() const override;
    void editorWillUninstall() override;

protected:
    void loadView() override;

private:
    void buildPopover();
    // The value, or the system font at its default size for a marker or nil.
    platform::Font baseFont() const;
    void writeFont(const platform::Font &font, QObject *sender);
    PZStepper *newSizeStepper(QWidget *parent);
    void stepperDidStep(PZStepper *stepper);
    // Whether a step of the size goes to the owner's sizeStepSelector for this size.
    bool stepsEachFont(const QVariant &size) const;
    void showSize();
    void showFamily(const QString &family);
    void showFace(const QString &family, const QString &face);
    void setFamilyPlaceholder(const QString &placeholder);
    void setFacePlaceholder(const QString &placeholder);

    QPointer<PZPaddedTextField> m_textField;
    QPointer<QToolButton> m_button;
    QPointer<PZStepper> m_stepper;
    QPointer<QLabel> m_label;
    QPointer<PZPopover> m_popover;
    QPointer<QComboBox> m_fontPopUp;
    QPointer<QComboBox> m_familyPopUp;
    QPointer<QComboBox> m_stylePopUp;
    QPointer<QLineEdit> m_sizeField;
    QPointer<PZStepper> m_sizeStepper;
    // Reads the size field: whole numbers, as the field shows them.
    std::unique_ptr<PZUnitNumberFormatter> m_sizeFormatter;
    QStringList m_fontFamilies;
    QStringList m_fontFaces;
    QString m_sizeStepSelector;
    // The target's family when this machine has none of that name: the item after ours.
    QString m_foreignFamily;
};
