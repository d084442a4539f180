/*
 * Checks the shared registry from both sides: what it must build or set, and what it must refuse.
 * Registration runs once before the first test function, and the later tests rely on it. Two of
 * the tests are table-driven: a _data function fills rows, and QTest runs the matching body once
 * per row. Nodes come either from create(), which builds and configures in one call, or from
 * applySettings() on a node the test made itself.
 */
#include "editors/editorregistrations.h"
#include "inspector/editorregistry.h"
#include "inspector/imagenamed.h"
#include "inspector/inspector.h"
#include "inspector/inspectorchooserchoice.h"
#include "inspector/inspectorcolorproperty.h"
#include "inspector/inspectornumberproperty.h"
#include "inspector/inspectorplane.h"
#include "inspector/inspectortextenumerationproperty.h"
#include "objectmodel/object.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The one registry makes every kind of node by class name and applies ordered settings: plain
// properties, settings given by name (transformers, images, colour lists) and option groups.
// A wrong class, setting or value gives nothing and says why.
class TestEditorRegistry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { PZRegisterEditors(); }
    void makesEveryKitClass_data();
    void makesEveryKitClass();
    void appliesSettingsInOrder();
    void appliesNamedSettingsToNodes();
    void refusesWrongInput_data();
    void refusesWrongInput();

private:
    // Outlives the nodes, which are locals of the test functions and so are gone before their
    // owner.
    platform::Object m_owner;
};

void TestEditorRegistry::makesEveryKitClass_data()
{
    QTest::addColumn<QString>("className");
    // Each string is both the row's label and the name passed to create(), so a failure names the
    // class at once. The spelling must match the C++ class name exactly, because the test compares
    // it with the meta-object's.
    for (const char *name :
        { "PZTabbedInspector", "PZInspectorPlane", "PZInspector", "PZInspectorSlice",
            "PZInspectorSection", "PZInspectorChooser", "PZInspectorChooserChoice",
            "PZInspectorSliver", "PZInspectorCustomProperty", "PZInspectorActionProperty",
            "PZInspectorAttributedStringProperty", "PZInspectorBooleanProperty",
            "PZInspectorColorProperty", "PZInspectorDateProperty", "PZInspectorFontProperty",
            "PZInspectorImageEnumerationProperty", "PZInspectorMenuActionProperty",
            "PZInspectorNumberProperty", "PZInspectorResourceProperty", "PZInspectorStringProperty",
            "PZInspectorTextEnumerationProperty" })
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestEditorRegistry::makesEveryKitClass()
{
    QFETCH(QString, className);
    platform::Error error;
    const auto node = PZEditorRegistry::shared().create(
        className, &m_owner, { { "title"_L1, u"Title"_s } }, &error);
    QVERIFY2(node, qPrintable(error.localizedDescription()));
    // Catches a name registered for the wrong class. A class without Q_OBJECT would fail here too,
    // since its meta-object would report the nearest base that has the macro.
    QCOMPARE(QString::fromLatin1(node->metaObject()->className()), className);
    QCOMPARE(node->owner(), &m_owner);
    QCOMPARE(node->title(), u"Title"_s);
}

void TestEditorRegistry::appliesSettingsInOrder()
{
    platform::Error error;
    // The settings are a list, not a map, so a name may occur twice and the order counts: keyPath
    // is set to "first", then to "second", and the later one must win. The two enum settings
    // arrive in different forms, formatStyle as the number 1 and sliderType as an enumerator's
    // name, and both must resolve.
    const auto node = PZEditorRegistry::shared().create(u"PZInspectorNumberProperty", &m_owner,
        {
            { "keyPath"_L1, u"first"_s },
            { "valueTransformer"_L1, u"PZIsNotEmptyTransformerName"_s },
            { "enabled"_L1, false },
            { "actionSelector"_L1, u"didEdit"_s },
            { "minimum"_L1, -5 },
            { "maximum"_L1, 2.5 },
            { "formatStyle"_L1, 1 },
            { "sliderType"_L1, u"SliderTypeLinear"_s },
            { "keyPath"_L1, u"second"_s },
        },
        &error);
    // A failed check returns from the test function, so the lines below never dereference a null
    // node.
    QVERIFY2(node, qPrintable(error.localizedDescription()));
    auto *number = qobject_cast<PZInspectorNumberProperty *>(node.get());
    QVERIFY(number);
    QCOMPARE(number->keyPath(), u"second"_s);
    QVERIFY(number->valueTransformer());
    QVERIFY(!number->isEnabled());
    QCOMPARE(number->actionSelector(), u"didEdit"_s);
    QCOMPARE(number->minimum(), QVariant(-5));
    QCOMPARE(number->maximum(), QVariant(2.5));
    QCOMPARE(number->formatStyle(), PZInspectorNumberProperty::FormatStyleDecimal);
    QCOMPARE(number->sliderType(), PZInspectorNumberProperty::SliderTypeLinear);
    // Success must leave the caller's error unset, not merely return a node.
    QVERIFY(!error);
}

void TestEditorRegistry::appliesNamedSettingsToNodes()
{
    const PZEditorRegistry &registry = PZEditorRegistry::shared();
    PZInspectorPlane pane(&m_owner);
    QVERIFY(registry.applySettings(&pane, { { "image"_L1, u"PZFontPickerButton"_s } }));
    // The setting carried only a name, so a non-null image shows that the name was looked up.
    QVERIFY(!pane.image().isNull());

    PZInspectorChooserChoice choice(&m_owner);
    QVERIFY(registry.applySettings(&choice, { { "value"_L1, 3 }, { "hidden"_L1, true } }));
    QCOMPARE(choice.value(), QVariant(3));
    QVERIFY(choice.isHidden());

    PZInspector inspector(&m_owner);
    QVERIFY(registry.applySettings(&inspector,
        { { "visibleValueTransformer"_L1, u"PZIsNotEmptyTransformerName"_s },
            { "visibleKeyPath"_L1, u"flag"_s } }));
    QVERIFY(inspector.visibleValueTransformer());

    PZInspectorColorProperty color(&m_owner);
    QVERIFY(registry.applySettings(&color, { { "colorList"_L1, u"System"_s } }));
    QCOMPARE(color.colorList().name, u"System"_s);

    PZInspectorTextEnumerationProperty enumeration(&m_owner);
    PZOptionGroupDescription group;
    // Both values fit the mask applied below: 224 is 128 + 64 + 32 and 192 is 128 + 64, so 192 &
    // 224 is still 192.
    group.options = { PZOption(u"None"_s, 0), PZOption(u"Month"_s, 192) };
    group.enumeratedValuesKeyPath = u"values"_s;
    // The groups travel as plain descriptions wrapped in a QVariant; the node then exposes them as
    // group objects, which the checks read through pointers.
    QVERIFY(registry.applySettings(&enumeration,
        { { "bitMask"_L1, 224u },
            { "optionGroups"_L1, QVariant::fromValue(PZOptionGroupDescriptions { group }) } }));
    // The optional keeps "no mask" apart from a mask of 0, so the comparison needs a set value of
    // 224.
    QCOMPARE(enumeration.bitMask(), std::optional<quint64>(224));
    // Must come before the calls to first(), which are not allowed on an empty list.
    QCOMPARE(enumeration.optionGroups().size(), 1);
    QCOMPARE(enumeration.optionGroups().first()->options().size(), 2);
    QCOMPARE(enumeration.optionGroups().first()->enumeratedValuesKeyPath(), u"values"_s);
}

void TestEditorRegistry::refusesWrongInput_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("reason");

    // Kept as int because the reason column is declared int, and QTest requires the streamed type
    // to match the column's.
    const int unknownClass = PZEditorRegistry::UnknownClass;
    const int unknownSetting = PZEditorRegistry::UnknownSetting;
    const int wrongValue = PZEditorRegistry::WrongValue;
    QTest::newRow("unknown class")
        << u"NoSuchEditor"_s << u"title"_s << QVariant(u"x"_s) << unknownClass;
    // The text enumeration editor accepts bitMask, so this row shows that a setting is checked
    // against the class being made and not against one common list.
    QTest::newRow("unknown setting")
        << u"PZInspectorStringProperty"_s << u"bitMask"_s << QVariant(1) << unknownSetting;
    // Plain QVariant conversion would read "YES" as true; the registry has to reject the type
    // instead of converting it.
    QTest::newRow("text for a flag")
        << u"PZInspectorStringProperty"_s << u"editable"_s << QVariant(u"YES"_s) << wrongValue;
    QTest::newRow("number for a text")
        << u"PZInspectorStringProperty"_s << u"keyPath"_s << QVariant(3) << wrongValue;
    QTest::newRow("fraction for a mask")
        << u"PZInspectorTextEnumerationProperty"_s << u"bitMask"_s << QVariant(1.5) << wrongValue;
    // A key must be the enumerator's whole name, as SliderTypeLinear is in the accepting test.
    QTest::newRow("unknown enum key") << u"PZInspectorNumberProperty"_s << u"formatStyle"_s
                                      << QVariant(u"Scientific"_s) << wrongValue;
    // Numbers are allowed for enums, as formatStyle 1 shows, but only when they match an
    // enumerator; 7 does not.
    QTest::newRow("enum value out of range")
        << u"PZInspectorNumberProperty"_s << u"sliderType"_s << QVariant(7) << wrongValue;
    QTest::newRow("unknown transformer") << u"PZInspectorStringProperty"_s << u"valueTransformer"_s
                                         << QVariant(u"NoSuch"_s) << wrongValue;
    // Cast to the mask's unsigned 64-bit type, -1 would become 18446744073709551615, with every
    // bit set, so the sign has to be checked before converting.
    QTest::newRow("negative mask")
        << u"PZInspectorTextEnumerationProperty"_s << u"bitMask"_s << QVariant(-1) << wrongValue;
    QTest::newRow("unknown colour list") << u"PZInspectorColorProperty"_s << u"colorList"_s
                                         << QVariant(u"NoSuchList"_s) << wrongValue;
    QTest::newRow("unknown image")
        << u"PZInspectorPlane"_s << u"image"_s << QVariant(u"NoSuchImage"_s) << wrongValue;
    // A name shaped like a path must end in the same refusal as an unknown name.
    QTest::newRow("image outside the names")
        << u"PZInspectorPlane"_s << u"image"_s << QVariant(u"../../x"_s) << wrongValue;
    QTest::newRow("groups of the wrong type") << u"PZInspectorTextEnumerationProperty"_s
                                              << u"optionGroups"_s << QVariant(3) << wrongValue;
}

void TestEditorRegistry::refusesWrongInput()
{
    QFETCH(QString, className);
    QFETCH(QString, setting);
    QFETCH(QVariant, value);
    QFETCH(int, reason);
    // The string view handed to create() does not own its characters, so this array has to stay
    // alive until the call returns.
    const QByteArray name = setting.toLatin1();
    platform::Error error;
    const auto node = PZEditorRegistry::shared().create(
        className, &m_owner, { { QLatin1StringView(name), value } }, &error);
    // One bad setting discards the whole node, even when the class itself could be made; the
    // caller never gets a half-configured one.
    QVERIFY(!node);
    QCOMPARE(error.domain(), QString(PZEditorRegistry::errorDomain));
    QCOMPARE(int(error.code()), reason);
    QVERIFY(!error.localizedDescription().isEmpty());
    QCOMPARE(error.userInfo().value(PZEditorRegistry::ErrorKey::className).toString(), className);
    // With an unknown class the refusal is about the class, so only the other two reasons are held
    // to naming the setting.
    if (reason != PZEditorRegistry::UnknownClass)
        QCOMPARE(error.userInfo().value(PZEditorRegistry::ErrorKey::setting).toString(), setting);
}

} // namespace

// The class with Q_OBJECT is declared in this source file and not in a header, so its generated
// moc code has to be included after it.
QTEST_MAIN(TestEditorRegistry)
#include "tst_editorregistry.moc"
