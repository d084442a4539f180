// ocellan-layout-dump [--panes] [ENTRY...]
//
// Builds the built-in inspector layout over a stub owner and prints every inspector whose table
// is written, or those of the entry numbers given (34 is the Date Picker), in the notation of
// the layout tables, read back from the built nodes. --panes prints each pane with the whole
// order of its inspectors instead.
#include "inspector/inspector.h"
#include "inspector/inspectorplane.h"
#include "layout/inspectorfactory.h"
#include "layout/layoutbuilder.h"
#include "layout/layoutdump.h"
#include "stublayoutowner.h"

#include <QApplication>

#include <cstdio>

namespace {

void print(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stdout);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
        qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    PZStubLayoutOwner owner;
    PZLayoutRecord record;
    const PZLayoutDump dump(record);

    if (arguments.removeAll(QStringLiteral("--panes")) > 0) {
        const auto panes = PZInspectorFactory::panes();
        for (int index = 0; index < int(panes.size()); ++index) {
            if (index > 0)
                print(QStringLiteral("\n"));
            print(dump.pane(index, panes[size_t(index)],
                *PZInspectorFactory::createPane(index, &owner, &record)));
        }
        return 0;
    }
    QList<int> entries;
    for (const QString &argument : arguments) {
        bool isNumber = false;
        const int entry = argument.toInt(&isNumber);
        if (!isNumber || !PZInspectorFactory::paneEntry(entry)) {
            std::fprintf(stderr, "no inspector %s\n", qPrintable(argument));
            return 2;
        }
        entries.append(entry);
    }
    if (entries.isEmpty())
        for (const PZPaneTable &pane : PZInspectorFactory::panes())
            for (const PZPaneEntry &entry : pane.inspectors)
                if (entry.table)
                    entries.append(entry.entry);

    bool first = true;
    for (int entry : entries) {
        const auto inspector = PZInspectorFactory::createInspector(entry, &owner, &record);
        if (!first)
            print(QStringLiteral("\n"));
        first = false;
        print(inspector ? dump.inspector(entry, *inspector)
                        : QStringLiteral("inspector %1 has no table yet\n").arg(entry));
    }
    return 0;
}
