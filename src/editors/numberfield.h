#pragma once

#include "inspector/inspectornumberproperty.h"

#include <QString>
#include <QVariant>

class PZInspectorProperty;
class QObject;
class QWidget;

// The settings with which the geometry and list editors make their number fields: each field's
// owner is the editor itself, so that its key path names one of the editor's own values.
struct PZNumberFieldSettings
{
    QString title;
    QString keyPath;
    QVariant minimum;
    QVariant maximum;
    QVariant increment;
    QString minimumKeyPath;
    QString maximumKeyPath;
    QString incrementKeyPath;
    QString enabledKeyPath;
    QString actionName;
    QString actionSelector;
    PZInspectorNumberProperty::FormatStyle formatStyle
        = PZInspectorNumberProperty::FormatStyleInteger;
    QString formatUnit;
    PZInspectorNumberProperty::SliderType sliderType = PZInspectorNumberProperty::SliderTypeNone;
};

// The single-precision limits of the geometry fields: the smallest positive normal value keeps
// a stepped width or height above zero.
inline constexpr double PZLowestSingle = -3.4028234663852886e38;
inline constexpr double PZLargestSingle = 3.4028234663852886e38;
inline constexpr double PZSmallestPositiveSingle = 1.1754943508222875e-38;

// A number editor, made through the editor registry, whose owner, and QObject parent, is the
// given editor, configured with the settings.
PZInspectorProperty *PZMakeNumberField(QObject *owner, const PZNumberFieldSettings &settings);

// Lays out the child views of the view (number fields' views) as columns of equal width, 4
// points apart, that share the view's width.
void PZArrangeInEqualColumns(QWidget *view);
