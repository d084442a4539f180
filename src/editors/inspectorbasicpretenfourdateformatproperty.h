#pragma once

#include "editors/inspectorbasicdateformatproperty.h"

// The token editor of percent formats such as "%b %1d, %Y", with ten presets.
class PZInspectorBasicPreTenFourDateFormatProperty : public PZInspectorBasicDateFormatProperty
{
    Q_OBJECT

public:
    explicit PZInspectorBasicPreTenFourDateFormatProperty(QObject *owner)
        : PZInspectorBasicDateFormatProperty(owner, PZDateFormatBehavior::Percent)
    { }
};
