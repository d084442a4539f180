#pragma once

#include "objectmodel/valuetransformer.h"

#include <QLatin1StringView>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <memory>

// Bindings: a named binding of an object (as a rule the name of one of its properties) tied to a
// key path of a target object. The target's value is written to the object's key at once and on
// every change of the key path; when the object's key changes otherwise (a widget's NOTIFY
// signal, an Object's announcement), the value is written back to the target's key path. A
// binding is held by the bound object and ends with it, or with unbind().
//
// Options (a QVariantMap):
//   "NSValueTransformer"          QVariant::fromValue(std::shared_ptr<platform::ValueTransformer>)
//   "NSValueTransformerName"      a name of the transformer registry (used when no object given)
//   "NSNullPlaceholder"           shown when the (transformed) value is nil or the null object
//   "NSNoSelectionPlaceholder", "NSMultipleValuesPlaceholder", "NSNotApplicablePlaceholder"
//                                 shown for the selection markers (nil when absent); markers are
//                                 never transformed
// The value goes through the transformer before the null placeholder; the write-back goes
// through its reverse transformation, and is not made when the transformer does not allow it.
// Other keys are kept and ignored.
//
//     platform::bind(lineEdit, QStringLiteral("text"), controller,
//                    QStringLiteral("selection.title"),
//                    {{platform::NullPlaceholderBindingOption, QStringLiteral("Untitled")}});
//     platform::unbind(lineEdit, QStringLiteral("text"));
namespace platform {

inline constexpr QLatin1StringView ValueTransformerBindingOption("NSValueTransformer");
inline constexpr QLatin1StringView ValueTransformerNameBindingOption("NSValueTransformerName");
inline constexpr QLatin1StringView NullPlaceholderBindingOption("NSNullPlaceholder");
inline constexpr QLatin1StringView NoSelectionPlaceholderBindingOption("NSNoSelectionPlaceholder");
inline constexpr QLatin1StringView MultipleValuesPlaceholderBindingOption(
    "NSMultipleValuesPlaceholder");
inline constexpr QLatin1StringView NotApplicablePlaceholderBindingOption(
    "NSNotApplicablePlaceholder");

inline constexpr QLatin1StringView ConditionallySetsEditableBindingOption(
    "NSConditionallySetsEditable");
inline constexpr QLatin1StringView ConditionallySetsEnabledBindingOption(
    "NSConditionallySetsEnabled");

// A bound object that takes its bindings' values itself instead of a key-value coding write
// of the binding's key: controls whose display depends on more than the shown value (a mixed
// check box, a placeholder text, a field that is read-only while nothing is selected).
class BindingReceiver
{
public:
    virtual ~BindingReceiver() = default;
    // shown is the value after the transformer and the placeholders; value is what the key
    // path answered, a selection marker left as it is.
    virtual void receiveBoundValue(const QString &binding, const QVariant &shown,
        const QVariant &value, const QVariantMap &options)
        = 0;
};

// What one binding of an object is tied to; an invalid target (null) when there is no binding.
struct BindingInfo
{
    QPointer<QObject> target;
    QString keyPath;
    QVariantMap options;
    bool isValid() const { return !keyPath.isEmpty(); }
};

// Replaces any binding of that name on the object.
void bind(QObject *object, const QString &binding, QObject *target, const QString &keyPath,
    const QVariantMap &options = {});
void unbind(QObject *object, const QString &binding);
BindingInfo bindingInfo(const QObject *object, const QString &binding);

} // namespace platform

Q_DECLARE_METATYPE(std::shared_ptr<platform::ValueTransformer>)
