#pragma once

#include "editors/inspectorbasicdateformatproperty.h"

// The token editor of Unicode date patterns such as "MMM d, yyyy", with thirteen presets.
class PZInspectorBasicTenFourDateFormatProperty : public PZInspectorBasicDateFormatProperty
{
    Q_OBJECT

public:
    explicit PZInspectorBasicTenFourDateFormatProperty(QObject *owner)
        : PZInspectorBasicDateFormatProperty(owner, PZDateFormatBehavior::Pattern)
    { }
};
