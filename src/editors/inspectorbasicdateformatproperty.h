#pragma once

#include "editors/dateformatbehavior.h"
#include "inspector/inspectorproperty.h"
#include "uikit/growingtokenfield.h"
#include "uikit/token.h"

#include <QList>
#include <QPointer>

#include <memory>

class PZDateFormatTokenDelegate;
class QLabel;

// A date format of one formatter behaviour edited as tokens: the field shows the format split
// into date symbols (rounded tokens showing the sample date, each with a menu of variants) and
// literal text, split again keystroke by keystroke; under it the behaviour's preset tokens with
// their labels can be dragged or copied into it. Return and leaving the field write the joined
// format once, when it differs from the value. The selection markers show as the emptied
// field's placeholder; the field stays editable, and only a format the user put there is
// written (to every selected object), so an untouched or emptied field over objects that
// disagree, or over a nil value, never wipes their formats.
class PZInspectorBasicDateFormatProperty : public PZInspectorProperty
{
    Q_OBJECT
    Q_PROPERTY(QString placeholder READ placeholder WRITE setPlaceholder NOTIFY placeholderChanged)

public:
    PZInspectorBasicDateFormatProperty(QObject *owner, PZDateFormatBehavior behavior);
    ~PZInspectorBasicDateFormatProperty() override;

    PZDateFormatBehavior behavior() const { return m_behavior; }
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder);

    // What the token menus, the display strings and the presets share.
    PZDateFormatTokenDelegate &tokenDelegate() const { return *m_delegate; }

    PZGrowingTokenField *tokenField() const { return m_tokenField; }
    // The field's current tokens; none before the view is built.
    PZTokenList tokens() const;
    QList<PZTokenField *> presetFields() const;
    QList<QLabel *> presetLabels() const;

    QWidget *viewForBaselineAlignment() override;
    void updateView() override;
    // Writes the joined tokens when they differ from the value, then ends the edit.
    void userDidChangeValue(QObject *sender) override;
    QList<QWidget *> enabledControls() const override;

signals:
    void placeholderChanged();

protected:
    void loadView() override;

private:
    PZDateFormatBehavior m_behavior;
    std::unique_ptr<PZDateFormatTokenDelegate> m_delegate;
    QString m_placeholder;
    QPointer<PZGrowingTokenField> m_tokenField;
    QList<QPointer<PZTokenField>> m_presetFields;
    QList<QPointer<QLabel>> m_presetLabels;
};
