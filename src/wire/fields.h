#pragma once

#include <QStringList>
#include <QVariant>

#include <optional>

// The readers of the contract's fields, one rule for both ends. A field of another shape
// reads as nothing, so that the caller can report it and carry on.
namespace wire {

// A component index as a value: a number of any kind but a boolean, whole, not negative and
// below 2^64.
std::optional<quint64> componentIndex(const QVariant &value);

// A component index as the key of a dictionary, where numbers arrive as decimal text.
std::optional<quint64> componentIndex(const QString &key);

// The number Ocellan gives an edit ("serial" of "set-property" and of its refusal): read as a
// component index is, a whole number from 0 to 2^64 - 1.
std::optional<quint64> editSerial(const QVariant &value);

// A process id: a whole number from 1 to 2^31 - 1, as the component index rule reads numbers.
std::optional<qint64> processIdentifier(const QVariant &value);

// A snapshot's pixels per logical unit: a finite number from 1/64 to 64.
std::optional<double> imageScale(const QVariant &value);

// The most pixels a side of a snapshot has: the companion draws one at fewer pixels per unit
// than the screen's rather than past it, and Ocellan refuses one of more pixels than its square.
inline constexpr int maxSnapshotSide = 4096;

// A list holding texts only.
std::optional<QStringList> textList(const QVariant &value);

// The list of texts as a value of the wire.
QVariantList variantList(const QStringList &texts);

// An application's identifier: its desktop-file id without ".desktop" when it has one, else
// the name of its executable.
QString applicationIdentifier(const QString &desktopFileName, const QString &executablePath);

// This process's identifier by the rule above.
QString applicationIdentifier();

} // namespace wire
