#pragma once

#include "platform/guardedcall.h"

#include <QMetaMethod>
#include <QObject>

#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace platform {

namespace connectentrydetail {

template <typename Call, typename Arguments, std::size_t Count> constexpr bool takesLeading()
{
    return []<std::size_t... I>(std::index_sequence<I...>)
    {
        return std::is_invocable_v<Call &, std::tuple_element_t<I, Arguments>...>;
    }
    (std::make_index_sequence<Count> {});
}

// Calls the slot with as many of the signal's leading arguments as it takes, as Qt's own
// connections do.
template <typename Call, typename Arguments, std::size_t Count = std::tuple_size_v<Arguments>>
void callWithLeading(Call &call, Arguments &arguments)
{
    if constexpr (takesLeading<Call, Arguments, Count>()) {
        [&]<std::size_t... I>(std::index_sequence<I...>)
        {
            std::invoke(call, std::get<I>(arguments)...);
        }
        (std::make_index_sequence<Count> {});
    } else if constexpr (Count > 0) {
        callWithLeading<Call, Arguments, Count - 1>(call, arguments);
    } else {
        static_assert(Count > 0, "the slot cannot be called with the signal's arguments");
    }
}

} // namespace connectentrydetail

// The one way our code is entered from a Qt signal: connects the sender's signal to a member
// of the context object (or to a function object), for as long as the context lives, so the
// slot needs no re-check of a guarded pointer. Each delivery runs caught, named by `where`:
// a failure is reported and the sender carries on. `type` is Qt's (a single-shot connection).
//
// Whether a delivery is an entry from the event loop or a call our own guarded code caused
// (a widget it changed emits at once) is known only when it comes, not where it is connected.
// Either way it runs as an isolated call: nothing it throws unwinds into the sender or into
// our code that made the sender emit, and a guarded call made within the slot is still a
// nesting that the check catches.
template <typename Signal, typename Context, typename Slot>
QMetaObject::Connection connectEntry(const char *where,
    const typename QtPrivate::FunctionPointer<Signal>::Object *sender, Signal signal,
    Context *context, Slot slot, Qt::ConnectionType type = Qt::AutoConnection)
{
    const auto call = [context, slot] {
        if constexpr (std::is_member_function_pointer_v<Slot>)
            return std::bind_front(slot, context);
        else
            return slot;
    }();
    return QObject::connect(
        sender, signal, context,
        [where, call](auto &&...arguments) {
            isolatedCall(where, [&] {
                auto leading = std::forward_as_tuple(arguments...);
                connectentrydetail::callWithLeading(call, leading);
            });
        },
        type);
}

// The same for a signal found at run time (a property's notify signal, say), whose arguments
// the slot does not take. The delivery reaches the slot through a relay that the context owns.
QMetaObject::Connection connectEntry(const char *where, const QObject *sender,
    const QMetaMethod &signal, QObject *context, std::function<void()> slot,
    Qt::ConnectionType type = Qt::AutoConnection);

} // namespace platform
