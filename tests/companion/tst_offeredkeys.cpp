// What the inspector offers to edit, the companion can write: an editor of the built-in layout
// whose key the companion reports for the inspector's types but never sets in a Qt widget is
// shown read-only (the contract's read-only keys say so for the inspector's type or category
// name), and an editor of a key it sets is not. A key it cannot even read for those types it
// leaves out of what it reports, and Ocellan's component of such a report does not answer it,
// which shows its editors read-only. Otherwise a person is offered a control whose every change
// is refused.
#include "companion/core/keys/propertymapping.h"
#include "connection/interfacecomponent.h"
#include "layout/inspectorfactory.h"
#include "platform/value.h"
#include "wire/names.h"
#include "wire/readonlykeys.h"
#include "wire/typesfactory.h"

#include <QTest>

namespace {

// The types of the table an inspector of the values name shows: the class itself, or those of
// the category, each with its keys.
QList<QPair<QString, QStringList>> typesNamed(const QString &valuesName)
{
    QList<QPair<QString, QStringList>> types;
    for (const QVariant &entry : PZTypesFactory().createTypes()) {
        const QVariantMap type = entry.toMap();
        const QString name = type.value(wire::key::className).toString();
        if (name == valuesName
            || type.value(wire::key::categories).toStringList().contains(valuesName))
            types.append({ name, type.value(wire::key::properties).toStringList() });
    }
    return types;
}

// A component of the types as Ocellan holds it once the companion reported it: with each key
// of their rows that the companion reads for one of them (null standing for any value).
PZInterfaceComponentPtr reportedComponent(const QList<QPair<QString, QStringList>> &types)
{
    QVariantMap properties;
    QStringList names;
    for (const auto &[type, keys] : types) {
        names.append(type);
        const QStringList readable = companion::properties::readableKeys(type);
        for (const QString &key : keys) {
            if (readable.contains(key))
                properties.insert(key, platform::nullObject());
        }
    }
    auto component = std::make_shared<PZInterfaceComponent>();
    component->setTypes(names);
    component->setProperties(properties);
    component->setPropertiesReported();
    return component;
}

bool isEditor(PZLayoutKind kind)
{
    return kind != PZLayoutKind::Chooser && kind != PZLayoutKind::Nothing;
}

class OfferedKeysTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editorIsReadOnlyExactlyWhereTheCompanionCannotWrite();
};

void OfferedKeysTest::editorIsReadOnlyExactlyWhereTheCompanionCannotWrite()
{
    QStringList faults;
    for (const PZPaneTable &pane : PZInspectorFactory::panes()) {
        for (const PZPaneEntry &entry : pane.inspectors) {
            if (!entry.table || !entry.valuesName.isSet() || entry.valuesName.ofOwner)
                continue;
            const QString valuesName = QString::fromLatin1(entry.valuesName.name);
            const auto types = typesNamed(valuesName);
            const PZInterfaceComponentPtr reported = reportedComponent(types);
            for (const PZLayoutRow &row : entry.table->rows) {
                if (!isEditor(row.kind) || !row.key.isSet() || row.key.ofOwner)
                    continue;
                const QString key = QString::fromLatin1(row.key.name);
                bool listed = false;
                bool read = false;
                bool written = false;
                for (const auto &[type, keys] : types) {
                    if (!keys.contains(key))
                        continue;
                    listed = true;
                    read = read || companion::properties::readableKeys(type).contains(key);
                    written = written || companion::properties::writableKeys(type).contains(key);
                }
                // A key the types' own rows do not list is answered through a type they
                // derive from, which its own inspector judges.
                if (!listed)
                    continue;
                const QString where
                    = QStringLiteral("%1 %2 \"%3\" (%4)")
                          .arg(valuesName, key, QLatin1StringView(row.title ? row.title : ""),
                              QLatin1StringView(row.place));
                // A row may show a key read-only of its own accord (a tool bar's identifier).
                const bool reportedReadOnly = wire::isReadOnlyKey(valuesName, key);
                if (read && !written && !reportedReadOnly
                    && row.settings.editable != PZLayoutFlag::No)
                    faults.append(where + QStringLiteral(": offered, but never written"));
                if (written && reportedReadOnly)
                    faults.append(where + QStringLiteral(": written, but shown read-only"));
                if (!read && row.settings.editable != PZLayoutFlag::No && reported->answersKey(key))
                    faults.append(where + QStringLiteral(": offered, but never answered"));
            }
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

} // namespace

QTEST_MAIN(OfferedKeysTest)
#include "tst_offeredkeys.moc"
