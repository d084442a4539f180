#pragma once

#include <QVariantList>

// Builds the types table sent to every connected target with "set-types": which classes
// to report, which property keys to read for each, which key paths lead to child objects,
// and the category a control shares with its cell. Holds no state; the interface server
// makes one per connection.
class PZTypesFactory
{
public:
    // A new table on every call: 59 entries, each a QVariantMap with "class" (string) and
    // "categories", "properties", "components" (lists of strings), in table order.
    QVariantList createTypes() const;
};
