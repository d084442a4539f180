#pragma once

#include "objectmodel/valuetransformer.h"

// Turns a colour into the display name under which one of the colour lists holds it
// ("Red", "Window Background Color") and a display name back into that colour. nil and the
// null object give nil, selection markers pass unchanged; an unknown colour is named "" and an
// unknown name gives black. Registered under PZColorNameTransformerName.
inline constexpr QLatin1StringView PZColorNameTransformerName("PZColorNameTransformerName");

class PZColorNameTransformer : public platform::ValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override;
    bool allowsReverseTransformation() const override { return true; }
    QVariant reverseTransformedValue(const QVariant &value) const override;

    // Registers a shared instance under PZColorNameTransformerName, once.
    static void registerTransformer();
};
