#pragma once

#include "editors/originanchor.h"
#include "editors/originselectionview.h"
#include "editors/originselectionviewdelegate.h"
#include "inspector/inspectornumberproperty.h"
#include "inspector/inspectorproperty.h"

#include <QPointer>

// Edits a rectangle of the selected objects (a view's frame or layout rectangle) as X, Y, Width
// and Height, where X and Y are those of the anchor point chosen on the picker, as the user
// sees it. Which edge is the top follows the flipped state of the rectangle's coordinate
// system. Several selected objects show common values or the multiple-values marker; each
// field edit moves or resizes every object from its own rectangle, at single precision. The
// fields are number editors owned by this editor and bound to its four values.
//
// Reads run at once inside the observation callbacks; updatingValues keeps the editor's own
// writes to its values and to the objects from echoing back.
class PZInspectorBoundsProperty : public PZInspectorCustomProperty,
                                  public PZOriginSelectionViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(
        PZInspectorNumberProperty::FormatStyle formatStyle READ formatStyle WRITE setFormatStyle)
    Q_PROPERTY(QString formatUnit READ formatUnit WRITE setFormatUnit)
    Q_PROPERTY(QVariant flipped READ isFlipped WRITE setFlipped NOTIFY flippedChanged)
    Q_PROPERTY(QString flippedKeyPath READ flippedKeyPath WRITE setFlippedKeyPath)
    Q_PROPERTY(quint64 anchor READ anchor WRITE setAnchor NOTIFY anchorChanged)
    Q_PROPERTY(QVariant originX READ originX WRITE setOriginX NOTIFY originXChanged)
    Q_PROPERTY(QVariant originY READ originY WRITE setOriginY NOTIFY originYChanged)
    Q_PROPERTY(QVariant sizeWidth READ sizeWidth WRITE setSizeWidth NOTIFY sizeWidthChanged)
    Q_PROPERTY(QVariant sizeHeight READ sizeHeight WRITE setSizeHeight NOTIFY sizeHeightChanged)
    Q_PROPERTY(bool internalEnabled READ isInternalEnabled NOTIFY internalEnabledChanged)

public:
    struct Key : PZInspectorProperty::Key
    {
        static constexpr QLatin1StringView anchor { "anchor" };
        static constexpr QLatin1StringView internalEnabled { "internalEnabled" };
    };

    explicit PZInspectorBoundsProperty(QObject *owner);
    ~PZInspectorBoundsProperty() override;

    PZInspectorNumberProperty::FormatStyle formatStyle() const { return m_formatStyle; }
    void setFormatStyle(PZInspectorNumberProperty::FormatStyle style) { m_formatStyle = style; }
    QString formatUnit() const { return m_formatUnit; }
    void setFormatUnit(const QString &unit) { m_formatUnit = unit; }
    QVariant isFlipped() const { return m_flipped; }
    void setFlipped(const QVariant &flipped);
    QString flippedKeyPath() const { return m_flippedKeyPath; }
    void setFlippedKeyPath(const QString &keyPath) { m_flippedKeyPath = keyPath; }
    // The anchor as seen on screen.
    quint64 anchor() const { return m_anchor; }
    void setAnchor(quint64 anchor);
    // The shown values: a number, nil or a selection marker.
    QVariant originX() const { return m_values[0]; }
    void setOriginX(const QVariant &value) { setShownValue(0, value); }
    QVariant originY() const { return m_values[1]; }
    void setOriginY(const QVariant &value) { setShownValue(1, value); }
    QVariant sizeWidth() const { return m_values[2]; }
    void setSizeWidth(const QVariant &value) { setShownValue(2, value); }
    QVariant sizeHeight() const { return m_values[3]; }
    void setSizeHeight(const QVariant &value) { setShownValue(3, value); }
    bool isInternalEnabled() const;

    PZOriginSelectionView *originSelectionView() const { return m_originSelectionView; }
    QList<PZInspectorProperty *> fields() const;

    // The anchor in the rectangle's own geometry (row 0 at the minimum y): unchanged when
    // flipped, the top and bottom rows swapped otherwise.
    quint64 flippedAnchor(quint64 anchor) const;

    void updateValues();
    void updateOriginX() { writeField(0); }
    void updateOriginY() { writeField(1); }
    void updateSizeWidth() { writeField(2); }
    void updateSizeHeight() { writeField(3); }
    void updateFlipped();

    void originSelectionViewDidSelectAnchor(PZOriginSelectionView *view, quint64 anchor) override;
    QStringList keyPathsForViewUpdate() const override;
    void editorDidInstall() override;
    // What a change seen while the view was hidden left to do.
    void updateView() override;

signals:
    void flippedChanged();
    void anchorChanged();
    void originXChanged();
    void originYChanged();
    void sizeWidthChanged();
    void sizeHeightChanged();
    void internalEnabledChanged();

protected:
    void loadView() override;

private:
    void setShownValue(int index, const QVariant &value);
    void writeField(int index);

    PZInspectorNumberProperty::FormatStyle m_formatStyle
        = PZInspectorNumberProperty::FormatStyleInteger;
    QString m_formatUnit;
    QVariant m_flipped;
    QString m_flippedKeyPath;
    quint64 m_anchor = PZOriginAnchorTopLeft;
    QVariant m_values[4];
    QPointer<PZOriginSelectionView> m_originSelectionView;
    QList<QPointer<PZInspectorProperty>> m_fields;
};
