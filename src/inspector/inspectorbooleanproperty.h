#pragma once

#include "inspector/inspectorproperty.h"

#include <QCheckBox>
#include <QPointer>

// A checkbox for a boolean value, or, with bits, for whether any of those bits is set in an
// unsigned integer value. Its caption is the checkbox's own title. Selected objects that
// disagree show the mixed state, which the user cannot choose: a click from it turns the box
// on. A click writes object by object, so that each object keeps its other bits.
class PZInspectorBooleanProperty : public PZInspectorProperty
{
    Q_OBJECT
    Q_PROPERTY(QVariant bits READ bits WRITE setBits NOTIFY bitsChanged)

public:
    explicit PZInspectorBooleanProperty(QObject *owner);
    ~PZInspectorBooleanProperty() override;

    // Nil: the value is a boolean; a number: the mask the checkbox stands for.
    QVariant bits() const { return m_bits; }
    void setBits(const QVariant &bits);

    QCheckBox *checkbox() const { return m_checkbox; }

    // What the checkbox shows: 1 or 0, nil, or a selection marker; with bits the fold of the
    // selected objects' bits.
    QVariant shownValue() const;

    QWidget *viewForBaselineAlignment() override;
    bool canTileIntoColumnsWithWidth(qreal width) override;
    void updateView() override;
    void userDidChangeValue(QObject *sender) override;
    QWidget *captionView() const override;
    QStringList keyPathsForViewUpdate() const override;

signals:
    void bitsChanged();

protected:
    void loadView() override;

private:
    QVariant m_bits;
    QPointer<QCheckBox> m_checkbox;
};
