#pragma once

#include <QString>

struct QMetaObject;

// What the companion reports about a Qt class: its name, its ancestors' names and the file
// that defines it. Finding the file asks the dynamic linker, which is slow, so the facts of a
// class are worked out once per process and kept; the GUI thread alone uses them.
namespace companion {

struct ClassFacts
{
    QString className;
    // The ancestors' names, nearest first, joined with ", ".
    QString superclasses;
    // The class itself followed by its ancestors, for the roles that have no object of their
    // own (a cell's superclasses begin with its control's class).
    QString selfAndSuperclasses;
    QString bundlePath;

    // The facts of the class, worked out on first use.
    static const ClassFacts &of(const QMetaObject *meta);
};

} // namespace companion
