#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// One token of a token field: its exact text inside the string the field edits (for a date
// format, a date symbol such as "MMM" or "%1d", a quoted literal, or a run of literal text such
// as ", "). A value type; the token field and the clipboard carry token lists.
class PZToken
{
public:
    PZToken() = default;
    explicit PZToken(QString value)
        : m_value(std::move(value))
    { }

    QString value() const { return m_value; }
    void setValue(const QString &value) { m_value = value; }

    // "<PZToken: address>{value=…}", for diagnostics.
    QString description() const;

    bool operator==(const PZToken &) const = default;

private:
    QString m_value;
};

using PZTokenList = QList<PZToken>;

Q_DECLARE_METATYPE(PZToken)
