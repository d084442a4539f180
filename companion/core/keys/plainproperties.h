#pragma once

#include <QList>
#include <QVariant>

#include <utility>

class QObject;

// The object's own Qt properties of plain kinds (numbers, flags, enumerations), noted before a
// write: a setter may change more than its key (a slider's new range changes its tick interval
// too), and a write that is undone gives all of it back. Properties of other kinds (texts,
// documents, fonts) are not noted: reading them can cost as much as the write. Lives for one
// write, on the GUI thread.
namespace companion {

class PlainProperties
{
public:
    explicit PlainProperties(const QObject *object);

    // Writes back, in the order the class declares them, those that differ from what was noted.
    void restore(QObject *object) const;

private:
    // Each property's index in the object's meta-object, with its value.
    QList<std::pair<int, QVariant>> m_values;
};

} // namespace companion
