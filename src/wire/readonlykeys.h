#pragma once

#include <QString>

#include <span>

// The keys of the types table that the companion reports for a type and never sets in a Qt
// widget: Qt holds the value but gives no way to change it (a window's style flags), or holds
// it for the whole view rather than the component (a table column's bounds). An editor of such
// a key is shown read-only rather than offered and then refused.
namespace wire {

struct ReadOnlyKey
{
    const char *type;
    const char *key;
};

// In the order of the types table.
std::span<const ReadOnlyKey> readOnlyKeys();

// Whether nothing a person edits under the key, for the components of the type or category
// name, can be written: every type of the table of that name or category that lists the key
// reports it read-only. A key no such type lists is judged where a type lists it.
bool isReadOnlyKey(const QString &name, const QString &key);

} // namespace wire
