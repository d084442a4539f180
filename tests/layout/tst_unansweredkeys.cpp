// Every inspector of the layout over a component whose target answers none of the inspector's
// keys: each editor that shows, whatever its kind, is disabled and its tool tip says why, so
// that no control is offered whose every change the target refuses; once the target reports the
// keys (with no value) they are enabled again, without the reason.
#include "connection/interfacecomponent.h"
#include "inspector/inspectorproperty.h"
#include "layoutfixture.h"
#include "platform/value.h"
#include "stublayoutowner.h"

#include <QTest>

#include <memory>

namespace {

// The editors of the inspector that show and edit a key of the inspected component through a
// selection (not an owner key, nor a key the component declares itself), and not those the
// layout shows read-only whatever the target answers, with the reason.
QList<PZInspectorProperty *> shownEditorsOfTargetKeys(
    const PZInspector &inspector, const PZInterfaceComponent &component)
{
    QList<PZInspectorProperty *> editors;
    for (PZInspectorProperty *editor : inspector.findChildren<PZInspectorProperty *>()) {
        const QString keyPath = editor->keyPath();
        if (!PZInspectorProperty::keyPathHasControllerSelectionPrefix(keyPath)
            || !editor->isViewLoaded() || !editor->view()->isVisible()
            || !editor->readOnlyReason().isEmpty())
            continue;
        const QString key
            = PZInspectorProperty::keyPathByStripingControllerSelectionPrefix(keyPath).section(
                u'.', 0, 0);
        if (component.metaObject()->indexOfProperty(key.toLatin1().constData()) < 0)
            editors.append(editor);
    }
    return editors;
}

// Each editor that shows whose view is, or is not, enabled, by its kind and key path; a
// disabled one counts only where its tool tip says why, an enabled one only without one.
QStringList editorsWhoseView(const QList<PZInspectorProperty *> &editors, bool enabled)
{
    QStringList found;
    for (PZInspectorProperty *editor : editors) {
        const bool disabledWithReason
            = !editor->view()->isEnabled() && !editor->view()->toolTip().isEmpty();
        const bool enabledWithoutReason
            = editor->view()->isEnabled() && editor->view()->toolTip().isEmpty();
        if (editor->view()->isVisible() && (enabled ? !disabledWithReason : !enabledWithoutReason))
            found.append(QStringLiteral("%1 %2").arg(
                QString::fromLatin1(editor->metaObject()->className()), editor->keyPath()));
    }
    return found;
}

class UnansweredKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void editorsOfKeysTheTargetDoesNotAnswerAreDisabled_data();
    void editorsOfKeysTheTargetDoesNotAnswerAreDisabled();
};

void UnansweredKeysTest::editorsOfKeysTheTargetDoesNotAnswerAreDisabled_data()
{
    QTest::addColumn<int>("entry");
    for (const PZPaneTable &pane : PZInspectorFactory::panes()) {
        for (const PZPaneEntry &entry : pane.inspectors) {
            if (entry.table && entry.valuesName.isSet() && !entry.valuesName.ofOwner)
                QTest::addRow("%d %s", entry.entry, entry.title) << entry.entry;
        }
    }
}

void UnansweredKeysTest::editorsOfKeysTheTargetDoesNotAnswerAreDisabled()
{
    QFETCH(int, entry);
    const PZPaneEntry *pane = PZInspectorFactory::paneEntry(entry);
    QVERIFY(pane);
    QStringList names { QString::fromLatin1(pane->valuesName.name) };
    if (pane->visibleType.isSet() && !pane->visibleType.ofOwner)
        names.append(QString::fromLatin1(pane->visibleType.name));
    auto component = std::make_shared<PZInterfaceComponent>();
    component->setClassName(names.first());
    component->setTypes(names);
    component->setCategories(names);
    // The target reported the component, with a key of no inspector.
    component->setProperties({ { QStringLiteral("pzNoInspectorsKey"), 1 } });

    PZStubLayoutOwner owner;
    ShownInspector shown(entry, owner);
    owner.inspectObjects({ component.get() });
    QTRY_VERIFY(shown.inspector()->isVisible());
    QList<PZInspectorProperty *> editors;
    QTRY_VERIFY(!(editors = shownEditorsOfTargetKeys(*shown.inspector(), *component)).isEmpty());
    QTRY_VERIFY2(editorsWhoseView(editors, true).isEmpty(),
        qPrintable(
            QStringLiteral("offered, or greyed without saying why, though the target does not "
                           "answer its key:\n")
            + editorsWhoseView(editors, true).join(u'\n')));

    // The target answers every key: the editors apply again.
    QVariantMap answered = component->properties();
    for (PZInspectorProperty *editor : std::as_const(editors))
        answered.insert(
            PZInspectorProperty::keyPathByStripingControllerSelectionPrefix(editor->keyPath())
                .section(u'.', 0, 0),
            platform::nullObject());
    component->setProperties(answered);
    QTRY_VERIFY2(editorsWhoseView(editors, false).isEmpty(),
        qPrintable(QStringLiteral("disabled, though the target answers its key:\n")
            + editorsWhoseView(editors, false).join(u'\n')));
}

} // namespace

QTEST_MAIN(UnansweredKeysTest)
#include "tst_unansweredkeys.moc"
