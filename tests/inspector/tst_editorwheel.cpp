#include "editorfixture.h"

#include "inspector/inspectordateproperty.h"
#include "inspector/inspectornumberproperty.h"
#include "inspector/inspectortextenumerationproperty.h"
#include "inspector/optiongroup.h"

#include <QAbstractSlider>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace {

// An editor of the selected item's value, and the value the item starts with.
struct WheeledEditor
{
    std::unique_ptr<PZInspectorProperty> editor;
    QVariant value;
};

WheeledEditor makeEditor(const QString &kind, EditedOwner *owner)
{
    if (kind == QLatin1String("pop-up")) {
        auto editor = std::make_unique<PZInspectorTextEnumerationProperty>(owner);
        editor->setOptionGroups({ new PZOptionGroup({ PZOption(QStringLiteral("One"), 1),
            PZOption(QStringLiteral("Two"), 2), PZOption(QStringLiteral("Three"), 3) }) });
        return { std::move(editor), 2 };
    }
    if (kind == QLatin1String("slider")) {
        auto editor = std::make_unique<PZInspectorNumberProperty>(owner);
        editor->setMinimum(0);
        // Wide enough that one notch of the wheel moves the slider past a whole number.
        editor->setMaximum(10000);
        editor->setSliderType(PZInspectorNumberProperty::SliderTypeLinear);
        return { std::move(editor), 5000 };
    }
    auto editor = std::make_unique<PZInspectorDateProperty>(owner);
    return { std::move(editor), QDateTime(QDate(2020, 6, 15), QTime(12, 0)) };
}

QWidget *wheeledControl(PZInspectorProperty *editor)
{
    if (auto *popUp = qobject_cast<PZInspectorTextEnumerationProperty *>(editor))
        return popUp->popUpButton();
    if (auto *number = qobject_cast<PZInspectorNumberProperty *>(editor))
        return number->slider();
    return qobject_cast<PZInspectorDateProperty *>(editor)->datePicker();
}

QVariant shownValue(QWidget *control)
{
    if (auto *popUp = qobject_cast<QComboBox *>(control))
        return popUp->currentIndex();
    if (auto *slider = qobject_cast<QAbstractSlider *>(control))
        return slider->value();
    return qobject_cast<QDateTimeEdit *>(control)->dateTime();
}

// One notch of the wheel over the control's centre; answers whether the control took it.
bool turnWheelOver(QWidget *control)
{
    const QPointF centre = QRectF(control->rect()).center();
    QWheelEvent wheel(centre, control->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(control, &wheel);
    return wheel.isAccepted();
}

} // namespace

// The wheel turned over an inspector column scrolls it: a value control changes by the wheel only
// once the user has focused it.
class EditorWheelTest : public QObject
{
    Q_OBJECT

private slots:
    void wheelChangesOnlyAFocusedControl_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pop-up") << QStringLiteral("pop-up");
        QTest::newRow("slider") << QStringLiteral("slider");
        QTest::newRow("date picker") << QStringLiteral("date picker");
    }
    void wheelChangesOnlyAFocusedControl()
    {
        QFETCH(QString, kind);
        EditedOwner owner;
        WheeledEditor made = makeEditor(kind, &owner);
        PZInspectorProperty *editor = made.editor.get();
        editor->setKeyPath(selectedValue());
        EditorHost host(editor);
        const QList<EditedItem *> items = owner.setValues({ made.value }, { 0 }, host.undo());
        QTRY_VERIFY(editor->isViewInstalled());
        EditorHost::settle();
        QWidget *control = wheeledControl(editor);
        QVERIFY(control);
        const QVariant shown = shownValue(control);
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        // The window's first control takes focus when it is activated.
        control->clearFocus();
        QVERIFY(!control->hasFocus());

        // Passed over: nothing changes, and the event goes on to the scroll view around the row.
        const bool taken = turnWheelOver(control);
        EditorHost::settle();
        QCOMPARE(shownValue(control), shown);
        QCOMPARE(items[0]->writes, 0);
        QCOMPARE(host.undo()->stack()->count(), 0);
        QVERIFY(!taken);

        control->setFocus();
        QTRY_VERIFY(control->hasFocus());
        QVERIFY(turnWheelOver(control));
        EditorHost::settle();
        QVERIFY(shownValue(control) != shown);
        QCOMPARE(items[0]->writes, 1);
        QCOMPARE(host.undo()->stack()->count(), 1);
    }
};

QTEST_MAIN(EditorWheelTest)
#include "tst_editorwheel.moc"
