#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QVariant>

#include <memory>

// A value transformer turns a bound value into what a view shows, and back when it allows
// reversal. Transformers are registered by name so that bindings and inspector descriptions
// can name them.
namespace platform {

class ValueTransformer
{
public:
    virtual ~ValueTransformer() = default;

    virtual QVariant transformedValue(const QVariant &value) const = 0;
    virtual bool allowsReverseTransformation() const { return false; }
    virtual QVariant reverseTransformedValue(const QVariant &value) const { return value; }

    // The named registry. Registering under a name that is taken replaces the transformer.
    static void setValueTransformer(
        const QString &name, std::shared_ptr<ValueTransformer> transformer);
    static std::shared_ptr<ValueTransformer> valueTransformer(const QString &name);
};

// The registry's own names: negating a boolean, and telling nil (or the null object) apart.
inline constexpr QLatin1StringView NegateBooleanTransformerName("NSNegateBoolean");
inline constexpr QLatin1StringView IsNilTransformerName("NSIsNil");
inline constexpr QLatin1StringView IsNotNilTransformerName("NSIsNotNil");

} // namespace platform
