#pragma once

#include "editors/inspectoradvancedtenfourdateformatproperty.h"

// The advanced editor of percent formats such as "%b %1d, %Y".
class PZInspectorAdvancedPreTenFourDateFormatProperty
    : public PZInspectorAdvancedTenFourDateFormatProperty
{
    Q_OBJECT

public:
    explicit PZInspectorAdvancedPreTenFourDateFormatProperty(QObject *owner)
        : PZInspectorAdvancedTenFourDateFormatProperty(owner, PZDateFormatBehavior::Percent)
    { }
};
