#pragma once

#include "objectmodel/valuetransformer.h"

// The five named value transformers of the kit, for bindings and inspector descriptions that
// name them. Each takes nil or the null object to a fixed answer, passes the selection markers
// through unchanged, transforms its accepted kind of input and fails the assertion
// "Cannot transform value (%@)." with the type name of any other input. They hold no state.
//
// They are registered with platform::ValueTransformer's registry when this library's
// transformers are linked in (a static initializer) and by PZRegisterValueTransformers(), which
// the application calls at start-up so that a name looked up before any use is found too.
// The names are defined beside the registration, so that a program naming one links it in.

extern const QLatin1StringView PZIsNotEmptyTransformerName;
extern const QLatin1StringView PZPercentValueTransformerName;
extern const QLatin1StringView PZPointerToStringTransformerName;
extern const QLatin1StringView PZFirstInArrayTransformerName;
extern const QLatin1StringView PZNilOrNoTransformerName;

// Registers the five under their names; calling again changes nothing.
void PZRegisterValueTransformers();

// YES when the input (a list, set, dictionary or an object with a "count" property) holds
// anything; NO for nil.
class PZIsNotEmptyTransformer : public platform::ValueTransformer
{
public:
    static QString transformerName() { return PZIsNotEmptyTransformerName; }
    QVariant transformedValue(const QVariant &value) const override;
};

// A number times 100, and back.
class PZPercentValueTransformer : public platform::ValueTransformer
{
public:
    static QString transformerName() { return PZPercentValueTransformerName; }
    QVariant transformedValue(const QVariant &value) const override;
    bool allowsReverseTransformation() const override { return true; }
    QVariant reverseTransformedValue(const QVariant &value) const override;
};

// A number as "0x…" in lower-case hexadecimal, and a hexadecimal text back as an unsigned
// number (nil when it starts with no hexadecimal digit).
class PZPointerToStringTransformer : public platform::ValueTransformer
{
public:
    static QString transformerName() { return PZPointerToStringTransformerName; }
    QVariant transformedValue(const QVariant &value) const override;
    bool allowsReverseTransformation() const override { return true; }
    QVariant reverseTransformedValue(const QVariant &value) const override;
};

// The first element of a list, nil when it is empty.
class PZFirstInArrayTransformer : public platform::ValueTransformer
{
public:
    static QString transformerName() { return PZFirstInArrayTransformerName; }
    QVariant transformedValue(const QVariant &value) const override;
};

// A number unchanged, nil as NO.
class PZNilOrNoTransformer : public platform::ValueTransformer
{
public:
    static QString transformerName() { return PZNilOrNoTransformerName; }
    QVariant transformedValue(const QVariant &value) const override;
};
