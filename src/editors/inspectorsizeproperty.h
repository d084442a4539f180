#pragma once

#include "inspector/inspectorbooleanproperty.h"
#include "inspector/inspectornumberproperty.h"
#include "inspector/inspectorproperty.h"

#include <QPointer>

// Edits a size of the selected objects (a window's content size, its minimum or maximum size,
// a table's cell spacing) with Width and Height fields; each field edit changes only that
// dimension of every object's own size, at single precision. With a nonNilValueKeyPath a
// checkbox above the fields switches the size off (nil) and on: turning it on gives every
// object without a size its default size and leaves real sizes alone; turning it off clears
// every size. The checkbox is on while every object has a size, off while none has, mixed
// otherwise; it is a checkbox editor over this editor's nonNil. The fields are number editors owned
// by this editor and bound to its values.
//
// Reads run at once inside the observation callbacks; updatingValues keeps the editor's own
// writes to its values and to the objects from echoing back.
class PZInspectorSizeProperty : public PZInspectorProperty
{
    Q_OBJECT
    Q_PROPERTY(
        PZInspectorNumberProperty::FormatStyle formatStyle READ formatStyle WRITE setFormatStyle)
    Q_PROPERTY(QString formatUnit READ formatUnit WRITE setFormatUnit)
    Q_PROPERTY(QString nonNilValueKeyPath READ nonNilValueKeyPath WRITE setNonNilValueKeyPath)
    Q_PROPERTY(bool nilValueControlIsOffWhenNil READ nilValueControlIsOffWhenNil WRITE
            setNilValueControlIsOffWhenNil)
    Q_PROPERTY(QVariant width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(QVariant height READ height WRITE setHeight NOTIFY heightChanged)
    Q_PROPERTY(QVariant nonNil READ nonNil WRITE setNonNil NOTIFY nonNilChanged)

public:
    struct Key : PZInspectorProperty::Key
    {
        static constexpr QLatin1StringView width { "width" };
        static constexpr QLatin1StringView height { "height" };
        static constexpr QLatin1StringView nonNil { "nonNil" };
    };

    Q_INVOKABLE explicit PZInspectorSizeProperty(QObject *owner);
    ~PZInspectorSizeProperty() override;

    PZInspectorNumberProperty::FormatStyle formatStyle() const { return m_formatStyle; }
    void setFormatStyle(PZInspectorNumberProperty::FormatStyle style) { m_formatStyle = style; }
    QString formatUnit() const { return m_formatUnit; }
    void setFormatUnit(const QString &unit) { m_formatUnit = unit; }
    QString nonNilValueKeyPath() const { return m_nonNilValueKeyPath; }
    void setNonNilValueKeyPath(const QString &keyPath) { m_nonNilValueKeyPath = keyPath; }
    // Kept for configuration; the checkbox is always off for a nil size.
    bool nilValueControlIsOffWhenNil() const { return m_nilValueControlIsOffWhenNil; }
    void setNilValueControlIsOffWhenNil(bool off) { m_nilValueControlIsOffWhenNil = off; }
    // The shown values: a number, nil or a selection marker.
    QVariant width() const { return m_width; }
    void setWidth(const QVariant &width);
    QVariant height() const { return m_height; }
    void setHeight(const QVariant &height);
    // 1 while every object has a size, 0 while none has, the multiple-values marker otherwise.
    QVariant nonNil() const { return m_nonNil; }
    void setNonNil(const QVariant &nonNil);

    PZInspectorBooleanProperty *nonNilProperty() const { return m_nonNilProperty; }
    QList<PZInspectorProperty *> fields() const;

    void updateValues();
    void updateWidth() { writeDimension(true); }
    void updateHeight() { writeDimension(false); }
    // The checkbox's action, after it wrote nonNil: writes nil or the default size as nonNil
    // says, then ends the edit.
    Q_INVOKABLE void toggleNilValue();

    QStringList keyPathsForViewUpdate() const override;
    void editorDidInstall() override;
    // What a change seen while the view was hidden left to do.
    void updateView() override;
    QWidget *viewForBaselineAlignment() override;

signals:
    void widthChanged();
    void heightChanged();
    void nonNilChanged();

protected:
    void loadView() override;

private:
    void writeDimension(bool width);

    PZInspectorNumberProperty::FormatStyle m_formatStyle
        = PZInspectorNumberProperty::FormatStyleInteger;
    QString m_formatUnit;
    QString m_nonNilValueKeyPath;
    bool m_nilValueControlIsOffWhenNil = false;
    QVariant m_width;
    QVariant m_height;
    QVariant m_nonNil;
    QPointer<PZInspectorBooleanProperty> m_nonNilProperty;
    QList<QPointer<PZInspectorProperty>> m_fields;
};
