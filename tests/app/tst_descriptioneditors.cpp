// The application's own editors for inspector descriptions: the editor each type builds, the
// settings it reads in their order with their defaults, and the faults of a description.
#include "app/componentsinspector.h"
#include "app/descriptioneditors.h"
#include "editors/inspectorboundsproperty.h"
#include "editors/inspectordateformatsampleproperty.h"
#include "editors/inspectorprioritieslistproperty.h"
#include "editors/inspectorsizeproperty.h"
#include "inspector/declarativeinspectorgenerator.h"
#include "inspector/descriptionerror.h"
#include "inspector/inspectorconfiguration.h"
#include "inspector/inspectorproperty.h"
#include "inspector/inspectorslice.h"
#include "platform/value.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

namespace {

// Wraps the attributes in a single property element and reads it as a description would be read:
// type="frame" becomes <property type="frame"/>. The text goes in as it stands, so a caller must
// escape whatever XML requires. The folder passed along is a default QDir.
PZInspectorConfiguration elementWith(const QString &attributes)
{
    // The buffer works on this byte array itself and not on a copy, so the array has to live as
    // long as the buffer does.
    QByteArray xml = QStringLiteral("<property %1/>").arg(attributes).toUtf8();
    QBuffer buffer(&xml);
    buffer.open(QIODevice::ReadOnly);
    auto tree = PZDescriptionElement::read(buffer, QStringLiteral("test.xml"));
    // Taken before the tree is moved: the arguments of one call have no fixed order of evaluation,
    // so a get() beside the move could find the pointer already emptied.
    const PZDescriptionElement *root = tree.get();
    return PZInspectorConfiguration(std::move(tree), root, QDir());
}

// Keeps the order of the settings, so that comparing the lists also checks the order in which they
// are read.
QStringList settingNames(const PZEditorSettings &settings)
{
    QStringList names;
    for (const PZEditorSetting &setting : settings)
        names.append(setting.name);
    return names;
}

// The settings that come first for each type that builds an editor, in this order; the type's own
// follow. For "frame" that makes 9 + 4 = 13 names.
const QStringList commonNames { "title", "titleKeyPath", "keyPath", "valueTransformer", "enabled",
    "enabledKeyPath", "enabledValueTransformer", "actionSelector", "actionName" };

// The message of the element's fault; empty when there is none.
QString faultOf(const QString &attributes)
{
    PZComponentsInspector owner;
    try {
        // The editor itself is dropped, since only the exception matters here. A type that is
        // merely unknown throws nothing and gives null, so it would come out as an empty fault
        // too.
        PZDescriptionEditors::createProperty(&owner, elementWith(attributes));
    } catch (const PZDescriptionError &error) {
        return error.message();
    }
    return {};
}

// Each test, and each row of a data-driven one, works with an inspector of its own, so nothing
// carries over from one to the next.
class DescriptionEditorsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachTypeBuildsItsEditor_data();
    void eachTypeBuildsItsEditor();
    void sharedSettingsComeFromTheElement();
    void defaultsOfTheTypes();
    void faultsOfADescription_data();
    void faultsOfADescription();
    void aDescriptionReadWithTheInspectorAsDelegate();
};

void DescriptionEditorsTest::eachTypeBuildsItsEditor_data()
{
    // An empty className means that no editor may be built. The ownSettings are those expected
    // after commonNames, in reading order; an empty list stands for the nine shared ones alone.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("ownSettings");
    QTest::newRow("frame") << "frame"
                           << "PZInspectorBoundsProperty"
                           << QStringList { "formatStyle", "formatUnit", "flipped",
                                  "flippedKeyPath" };
    QTest::newRow("size") << "size"
                          << "PZInspectorSizeProperty"
                          << QStringList { "nilValueControlIsOffWhenNil", "nonNilValueKeyPath",
                                 "formatStyle", "formatUnit" };
    QTest::newRow("autoresizing") << "autoresizing"
                                  << "PZInspectorAutoresizingProperty"
                                  << QStringList { "flipped", "flippedKeyPath" };
    QTest::newRow("array") << "array"
                           << "PZInspectorArrayProperty" << QStringList { "defaultValue" };
    QTest::newRow("priorities-list")
        << "priorities-list"
        << "PZInspectorPrioritiesListProperty"
        << QStringList { "propertyTitles", "minimum", "minimumKeyPath", "maximum", "maximumKeyPath",
               "increment", "incrementKeyPath" };
    QTest::newRow("basic pre-10.4 date format")
        << "basic-pre-ten-four-date-format"
        << "PZInspectorBasicPreTenFourDateFormatProperty" << QStringList();
    QTest::newRow("advanced pre-10.4 date format")
        << "advanced-pre-ten-four-date-format"
        << "PZInspectorAdvancedPreTenFourDateFormatProperty" << QStringList();
    // Both sample types build the same class. The extra preTenFourFormat setting is what tells
    // this one from "date-format-sample" below.
    QTest::newRow("pre-10.4 sample")
        << "pre-ten-four-date-format-sample"
        << "PZInspectorDateFormatSampleProperty" << QStringList { "preTenFourFormat" };
    QTest::newRow("basic 10.4 date format")
        << "basic-ten-four-date-format"
        << "PZInspectorBasicTenFourDateFormatProperty" << QStringList();
    QTest::newRow("advanced 10.4 date format")
        << "advanced-ten-four-date-format"
        << "PZInspectorAdvancedTenFourDateFormatProperty" << QStringList();
    QTest::newRow("sample") << "date-format-sample"
                            << "PZInspectorDateFormatSampleProperty" << QStringList();
    // Types are compared exactly.
    QTest::newRow("capital letter") << "Frame" << QString() << QStringList();
    // Declined with null and not with a fault, just like a misspelt type: createProperty answers
    // only for the application's own types.
    QTest::newRow("a type of the reader") << "string" << QString() << QStringList();
}

void DescriptionEditorsTest::eachTypeBuildsItsEditor()
{
    QFETCH(QString, type);
    QFETCH(QString, className);
    QFETCH(QStringList, ownSettings);
    PZComponentsInspector owner;
    const PZInspectorConfiguration element
        = elementWith(QStringLiteral("type=\"%1\" keyPath=\"a.b\"").arg(type));
    const std::unique_ptr<PZInspectorProperty> editor
        = PZDescriptionEditors::createProperty(&owner, element);
    // The rows with an unknown type end here; the checks below need an editor to look at.
    if (className.isEmpty()) {
        QVERIFY(!editor);
        return;
    }
    QVERIFY(editor);
    // Compares the class of the object itself, so an editor of a base class or of a subclass with
    // its own meta-object does not pass.
    QCOMPARE(QString::fromLatin1(editor->metaObject()->className()), className);
    QCOMPARE(editor->owner(), &owner);
    QCOMPARE(editor->keyPath(), QStringLiteral("a.b"));
    // The settings are asked for by type and element, apart from the editor built above. The
    // comparison covers names, count and order, so a setting added to a type needs its place in
    // the table.
    QCOMPARE(settingNames(PZDescriptionEditors::editorSettings(type, element)),
        commonNames + ownSettings);
    // The date-format sample shows the pre-10.4 behaviour only for its own type.
    if (auto *sample = qobject_cast<PZInspectorDateFormatSampleProperty *>(editor.get()))
        QCOMPARE(sample->isPreTenFourFormat(), type.startsWith(QStringLiteral("pre-")));
}

void DescriptionEditorsTest::sharedSettingsComeFromTheElement()
{
    PZComponentsInspector owner;
    // The element is a temporary that ends with this statement: the checks below read the editor
    // after its description has gone.
    const auto editor = PZDescriptionEditors::createProperty(&owner,
        elementWith(QStringLiteral(
            "type=\"size\" title=\"Size\" titleKeyPath=\"t\" keyPath=\"k\" enabled=\"NO\" "
            "enabledKeyPath=\"e\" valueTransformer=\"PZIsNotEmptyTransformerName\" "
            "actionSelector=\"constrainBoundsOfSelectionToNearestLegalSize:\" "
            "actionName=\"Change Size\" formatStyle=\"Decimal\" formatUnit=\"pt\"")));
    QVERIFY(editor);
    QCOMPARE(editor->title(), QStringLiteral("Size"));
    QCOMPARE(editor->titleKeyPath(), QStringLiteral("t"));
    QCOMPARE(editor->keyPath(), QStringLiteral("k"));
    // The fixed enabled="NO" and the enabledKeyPath are given together, and neither displaces the
    // other.
    QVERIFY(!editor->isEnabled());
    QCOMPARE(editor->enabledKeyPath(), QStringLiteral("e"));
    // The name in the description has become a transformer object; a name that matches none is a
    // fault, as the table of faults below shows.
    QVERIFY(editor->valueTransformer());
    // The trailing colon of the written selector is dropped: "...LegalSize:" is kept as
    // "...LegalSize".
    QCOMPARE(
        editor->actionSelector(), QStringLiteral("constrainBoundsOfSelectionToNearestLegalSize"));
    QCOMPARE(editor->actionName(), QStringLiteral("Change Size"));
    auto *size = qobject_cast<PZInspectorSizeProperty *>(editor.get());
    QCOMPARE(size->formatStyle(), PZInspectorNumberProperty::FormatStyleDecimal);
    QCOMPARE(size->formatUnit(), QStringLiteral("pt"));
}

void DescriptionEditorsTest::defaultsOfTheTypes()
{
    PZComponentsInspector owner;
    // Only the type is given, so each value checked below is one the editor has without being
    // told.
    const auto frame = PZDescriptionEditors::createProperty(
        &owner, elementWith(QStringLiteral("type=\"frame\"")));
    auto *bounds = qobject_cast<PZInspectorBoundsProperty *>(frame.get());
    QVERIFY(bounds);
    QCOMPARE(bounds->formatStyle(), PZInspectorNumberProperty::FormatStyleInteger);
    // Flipped is on unless the description says otherwise. It is held as a platform value, hence
    // the unwrapping before the check.
    QVERIFY(platform::boolValue(bounds->isFlipped()));
    QVERIFY(bounds->isEnabled());
    QVERIFY(bounds->keyPath().isEmpty());

    const auto list = PZDescriptionEditors::createProperty(
        &owner, elementWith(QStringLiteral("type=\"priorities-list\"")));
    auto *priorities = qobject_cast<PZInspectorPrioritiesListProperty *>(list.get());
    QVERIFY(priorities);
    QCOMPARE(platform::doubleValue(priorities->minimum()), 0.0);
    // Widening a float to a double is exact, so this is the largest float, about 3.4e38. A default
    // taken from the range of double, about 1.8e308, would fail.
    QCOMPARE(
        platform::doubleValue(priorities->maximum()), double(std::numeric_limits<float>::max()));
    QCOMPARE(platform::doubleValue(priorities->increment()), 1.0);
    // The default is a pattern and comes back as such, with its %li still unreplaced.
    QCOMPARE(priorities->propertyTitles(), QStringLiteral("Item %li"));
}

void DescriptionEditorsTest::faultsOfADescription_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("fault");
    // A missing type and an empty one give the same message, unlike an unknown type, which gives
    // no fault at this level.
    QTest::newRow("no type") << "keyPath=\"a\""
                             << "Property type not given";
    QTest::newRow("empty type") << "type=\"\""
                                << "Property type not given";
    // The refused value is repeated in the message. "Decimal", used in the test of the shared
    // settings, is among the accepted ones.
    QTest::newRow("unknown format style") << "type=\"frame\" formatStyle=\"float\""
                                          << "Unsupported format style: float";
    QTest::newRow("unknown transformer") << "type=\"array\" valueTransformer=\"NoSuchTransformer\""
                                         << "Missing value transformer for name NoSuchTransformer";
}

void DescriptionEditorsTest::faultsOfADescription()
{
    QFETCH(QString, attributes);
    QFETCH(QString, fault);
    // An element without a fault yields an empty text, so a description that is wrongly accepted
    // fails here as well.
    QCOMPARE(faultOf(attributes), fault);
}

// The reader hands the types it does not know to its delegate; a fault there ends the reading
// like any fault of the description.
void DescriptionEditorsTest::aDescriptionReadWithTheInspectorAsDelegate()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Writes a whole description around the given property and returns its path, or an empty
    // string when the file cannot be opened. The file is closed as the lambda returns, which
    // flushes it before the generator reads it.
    const auto write = [&folder](const QString &name, const QByteArray &properties) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write("<slice><section title=\"Geometry\"><sliver title=\"Frame\">" + properties
            + "</sliver></section></slice>");
        return file.fileName();
    };
    PZComponentsInspector owner;
    PZDeclarativeInspectorGenerator generator;
    // The same inspector serves as owner and as delegate; it is through the delegate role that the
    // "frame" type gets its editor.
    generator.setOwner(&owner);
    generator.setDelegate(&owner);
    generator.setBundle(QDir(folder.path()));

    generator.setUrl(write(QStringLiteral("good.xml"),
        "<property type=\"frame\" "
        "keyPath=\"categorizedComponentControllers.NSView.selection.frame\"/>"));
    PZDescriptionError error;
    QVERIFY2(generator.createSlice(&error), qPrintable(error.message()));

    // Differs from the type above by its capital letter alone. Neither the reader nor the delegate
    // builds it, and what was null from createProperty is now a fault that yields no slice and
    // fills the error.
    generator.setUrl(write(QStringLiteral("bad.xml"), "<property type=\"Frame\"/>"));
    QVERIFY(!generator.createSlice(&error));
    QVERIFY(error.isError());
}

} // namespace

// The .moc include below has to follow the class, because a Q_OBJECT class defined in a source
// file needs its generated code in the same file.
QTEST_MAIN(DescriptionEditorsTest)
#include "tst_descriptioneditors.moc"
