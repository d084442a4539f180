#pragma once

#include "companion/core/keys/propertymapping.h"
#include "companion/core/mapping/popuprows.h"
#include "companion/core/values/qtvalues.h"

#include <QDateTime>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <cstddef>
#include <type_traits>
#include <utility>

// What the key table's families share: the form of one key's entry, the conversions between
// platform values and Qt ones, and the templates that make a getter or a setter of lambdas
// that each know one Qt class. Internal to the property mapping.
namespace companion::properties {

using qtvalues::Whose;

using Getter = ValueReader;

// What a setter is given beside the value, for the one write: whose value it is, and the writing
// peer's own pop-up choices, which its turning a pop-up's row off again gives back (menukeys.cpp).
struct Writing
{
    Whose whose;
    popups::PopUpChoicesBefore &popUpChoices;
};

// Gives the object the value, held to a peer's bounds unless it is the application's own given
// back.
using Setter = bool (*)(const ComponentRef &, const QVariant &, const Writing &);

struct Accessor
{
    const char *type;
    const char *key;
    Getter get;
    Setter set; // nullptr for a key that can only be read
    // A key Ocellan reads for its titles, which the types table does not list: it is reported
    // wherever its type is known.
    bool besideTheTable = false;
    // Why the setter cannot take a peer's value, where it can tell more than that it is none for
    // the key; empty when it may try.
    QString (*refusal)(const ComponentRef &, const QVariant &) = nullptr;
    // Whether the value is of a kind the key holds; a value of another kind is refused before
    // the key is read, which for a text view walks its whole document. Any kind where none.
    bool (*ofKind)(const QVariant &) = nullptr;
};

template <typename T> T *as(const ComponentRef &ref)
{
    return qobject_cast<T *>(ref.object.data());
}

// Platform values from Qt ones.

using qtvalues::colorValue;
using qtvalues::fontValue;

QVariant rectValue(const QRect &rect);
QVariant sizeValue(const QSize &size);
QVariant dateValue(const QDateTime &dateTime);
QVariant stringList(const QStringList &strings);
QVariant indexList(int count);

// Qt values from platform ones; each fails on a value of another kind, and those of kinds a
// peer's bounds hold (texts, lists, geometry) on a peer's value past them.

using qtvalues::peerBound;
using qtvalues::toFont;
using qtvalues::toQt;

bool toQt(const QVariant &value, double *number);
// A whole number only: a fraction is no value for an int, whatever it would round to.
bool toQt(const QVariant &value, int *number);
bool toQt(const QVariant &value, bool *flag);
// A text of at most `maximum` characters; the null object is the empty text.
bool toText(const QVariant &value, qsizetype maximum, Whose whose, QString *string);
bool toQt(const QVariant &value, Whose whose, QString *string);
bool toQt(const QVariant &value, Whose whose, QStringList *strings);
// Geometry from a peer stays within what a window system can show; anything else is
// refused before Qt sees it.
bool toQt(const QVariant &value, Whose whose, QRect *rect);
bool toSize(const QVariant &value, int maximum, Whose whose, QSize *size);
bool toQt(const QVariant &value, Whose whose, QSize *size);
bool toQt(const QVariant &value, QDateTime *dateTime);

// A value as given, with whose it is: for a writer that converts the value itself under the
// bounds it is held to.
struct Given
{
    QVariant value;
    Whose whose;
};

// The value in the Qt type, held to the bounds of whose it is where its kind has any.
template <typename T> bool convert(const QVariant &value, Whose whose, T *converted)
{
    if constexpr (requires { toQt(value, whose, converted); })
        return toQt(value, whose, converted);
    else
        return toQt(value, converted);
}

// The table is written with lambdas that each know one Qt class. A reader takes the object,
// and the page or column number after it where the component is one; a writer takes the
// same and then the value already in its Qt type (a QVariant when it converts the value
// itself, a Given when it holds it to bounds), and returns nothing or whether the value was
// acceptable. Captureless lambdas
// can be default-constructed, so each set of them makes one plain function.
template <typename F> struct Lambda : Lambda<decltype(&F::operator())>
{
};

template <typename L, typename R, typename T, typename... Arguments>
struct Lambda<R (L::*)(T *, Arguments...) const>
{
    using Object = T;
    static constexpr std::size_t extra = sizeof...(Arguments);
    using Value = std::remove_cvref_t<decltype((std::declval<Arguments>(), ...))>;
};

template <typename Read> bool readOne(const ComponentRef &ref, QVariant *result)
{
    auto *object = as<typename Lambda<Read>::Object>(ref);
    if (!object)
        return false;
    if constexpr (Lambda<Read>::extra == 0)
        *result = QVariant(Read {}(object));
    else
        *result = QVariant(Read {}(object, ref.part));
    return true;
}

template <typename... Reads> QVariant readFirst(const ComponentRef &ref)
{
    QVariant result;
    (void)(readOne<Reads>(ref, &result) || ...);
    return result;
}

// A getter from readers of several classes: the first that fits the object answers.
template <typename... Reads> constexpr Getter reader(Reads...)
{
    return &readFirst<Reads...>;
}

enum class Outcome { OtherClass, Applied, BadValue };

template <typename Write, typename T, typename V>
bool applyWrite(T *object, int part, const V &value)
{
    const auto invoke = [&] {
        if constexpr (Lambda<Write>::extra == 1)
            return Write {}(object, value);
        else
            return Write {}(object, part, value);
    };
    if constexpr (std::is_void_v<decltype(invoke())>) {
        invoke();
        return true;
    } else {
        return invoke();
    }
}

template <typename Write>
Outcome writeOne(const ComponentRef &ref, const QVariant &value, const Writing &writing)
{
    using Value = typename Lambda<Write>::Value;
    auto *object = as<typename Lambda<Write>::Object>(ref);
    if (!object)
        return Outcome::OtherClass;
    Value converted {};
    if constexpr (std::is_same_v<Value, QVariant>)
        converted = value;
    else if constexpr (std::is_same_v<Value, Given>)
        converted = Given { value, writing.whose };
    else if (!convert(value, writing.whose, &converted))
        return Outcome::BadValue;
    return applyWrite<Write>(object, ref.part, converted) ? Outcome::Applied : Outcome::BadValue;
}

template <typename... Writes>
bool writeFirst(const ComponentRef &ref, const QVariant &value, const Writing &writing)
{
    Outcome outcome = Outcome::OtherClass;
    (void)(((outcome = writeOne<Writes>(ref, value, writing)) != Outcome::OtherClass) || ...);
    return outcome == Outcome::Applied;
}

// A setter from writers of several classes: the first that fits the object takes the value.
template <typename... Writes> constexpr Setter writer(Writes...)
{
    return &writeFirst<Writes...>;
}

// An icon by theme name or compiled-in resource (":/…"), taken only within the bounds of
// the pictures it may load; fails for a name a peer may not give.
bool iconNamed(const QString &name, QIcon *icon);

QVariant colorRole(QWidget *widget, QPalette::ColorRole role);
bool setColorRole(QWidget *widget, QPalette::ColorRole role, const QVariant &value);

// The text without the "&" that marks a mnemonic, "&&" showing one "&", as Qt draws it.
QString withoutMnemonics(const QString &text);

// Why a peer's number is no length a view may be given, at least `minimum` and at most the
// peers' largest extent ("more than 8192"); empty for one that is, and for a value of another
// kind, which the setter refuses.
QString lengthRefusal(const QVariant &value, int minimum);
template <int Minimum> QString lengthRefusal(const ComponentRef &, const QVariant &value)
{
    return lengthRefusal(value, Minimum);
}

// Whether the widget takes the size as it is: Qt holds a widget's size to its minimum and
// maximum sizes.
bool takesSize(const QWidget *widget, const QSize &size);

// A colour of the widget's palette; labels keep the same colour under another role.
template <QPalette::ColorRole Role, QPalette::ColorRole LabelRole = Role>
QVariant paletteColor(const ComponentRef &ref)
{
    return colorRole(ref.widget(), as<QLabel>(ref) ? LabelRole : Role);
}

template <QPalette::ColorRole Role, QPalette::ColorRole LabelRole = Role>
bool setPaletteColor(const ComponentRef &ref, const QVariant &value, const Writing &)
{
    return setColorRole(ref.widget(), as<QLabel>(ref) ? LabelRole : Role, value);
}

} // namespace companion::properties
