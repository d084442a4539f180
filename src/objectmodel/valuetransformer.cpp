/*
 * Supplies the built-in transformers and the name table through which transformers are registered
 * and looked up. The table is created on first access with its built-in entries already in place,
 * and one mutex guards both changes and lookups.
 */
#include "objectmodel/valuetransformer.h"

#include "platform/value.h"

#include <QHash>
#include <QMutex>

namespace platform {
namespace {

class NegateBooleanTransformer : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override { return !boolValue(value); }
    bool allowsReverseTransformation() const override { return true; }
    QVariant reverseTransformedValue(const QVariant &value) const override
    {
        // Negation is its own inverse, so the way back repeats the way there.
        return !boolValue(value);
    }
};

class IsNilTransformer : public ValueTransformer
{
public:
    explicit IsNilTransformer(bool negated)
        : m_negated(negated)
    { }
    QVariant transformedValue(const QVariant &value) const override
    {
        // Comparing with m_negated flips the answer for the negated form: nil gives true != false,
        // hence true, in the plain form and true != true, hence false, in the negated one.
        return isNilOrNull(value) != m_negated;
    }

private:
    bool m_negated;
};

struct Registry
{
    QMutex mutex;
    QHash<QString, std::shared_ptr<ValueTransformer>> transformers {
        { NegateBooleanTransformerName, std::make_shared<NegateBooleanTransformer>() },
        { IsNilTransformerName, std::make_shared<IsNilTransformer>(false) },
        { IsNotNilTransformerName, std::make_shared<IsNilTransformer>(true) },
    };
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

void ValueTransformer::setValueTransformer(
    const QString &name, std::shared_ptr<ValueTransformer> transformer)
{
    QMutexLocker locker(&registry().mutex);
    // A null transformer unregisters the name instead of being stored.
    if (transformer)
        registry().transformers.insert(name, std::move(transformer));
    else
        registry().transformers.remove(name);
}

std::shared_ptr<ValueTransformer> ValueTransformer::valueTransformer(const QString &name)
{
    QMutexLocker locker(&registry().mutex);
    // An unknown name gives a null pointer. A found transformer is shared with the caller, so it
    // outlives a later replacement under its name.
    return registry().transformers.value(name);
}

} // namespace platform
