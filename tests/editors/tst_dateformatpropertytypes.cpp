/*
 * Checks that an XML description can name date-format editors when the generator that reads it has
 * PZDateFormatPropertyTypes as its delegate. Both tests write the same description to a temporary
 * directory, give a generator its owner and URL, and call createSlice. One walks down to the six
 * properties built and checks their classes and settings; the other checks that a generator
 * without the delegate refuses the description.
 */
#include "editors/dateformatpropertytypes.h"
#include "editors/inspectoradvancedpretenfourdateformatproperty.h"
#include "editors/inspectorbasicpretenfourdateformatproperty.h"
#include "editors/inspectorbasictenfourdateformatproperty.h"
#include "editors/inspectordateformatsampleproperty.h"
#include "inspector/declarativeinspectorgenerator.h"
#include "inspector/inspectorsection.h"
#include "inspector/inspectorslice.h"
#include "inspector/inspectorsliver.h"
#include "objectmodel/object.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A description that names every date-format type.
bool writeDescription(const QTemporaryDir &bundle)
{
    QFile root(bundle.filePath(QStringLiteral("root.xml")));
    if (!root.open(QIODevice::WriteOnly))
        return false;
    // The order of the elements matters: the first test finds the properties by index, and the
    // second expects the first type in the error message.
    root.write(R"(<slice><section><sliver>
        <property type="basic-ten-four-date-format" keyPath="a.selection.dateFormat"/>
        <property type="basic-pre-ten-four-date-format" keyPath="b"/>
        <property type="advanced-ten-four-date-format" title="Format" keyPath="c"/>
        <property type="advanced-pre-ten-four-date-format" keyPath="d"/>
        <property type="date-format-sample" keyPath="e"/>
        <property type="pre-ten-four-date-format-sample" keyPath="f"/>
        </sliver></section></slice>)");
    // The file is closed as root goes out of scope, so the whole text is written out before the
    // caller reads it.
    return true;
}

// Descriptions build the date-format editors by their property types, through the reader's
// delegate, with the settings they share; a percent sample formats with the percent behaviour.
class TestDateFormatPropertyTypes : public QObject
{
    Q_OBJECT

private slots:
    void descriptionsBuildTheEditors()
    {
        QTemporaryDir bundle;
        QVERIFY(bundle.isValid());
        QVERIFY(writeDescription(bundle));

        // The generator gets pointers to the owner and the types, so both are declared first and
        // outlive it.
        platform::Object owner;
        PZDateFormatPropertyTypes types;
        PZDeclarativeInspectorGenerator generator;
        generator.setBundle(QDir(bundle.path()));
        generator.setOwner(&owner);
        generator.setDelegate(&types);
        generator.setUrl(bundle.filePath(QStringLiteral("root.xml")));
        PZDescriptionError error;
        const auto slice = generator.createSlice(&error);
        QVERIFY2(slice, qPrintable(error.message()));
        // The description has one section with one sliver, so the first of each holds all the
        // properties.
        const QList<PZInspectorProperty *> properties = qobject_cast<PZInspectorSliver *>(
            slice->sections().first()->sliversAndChoosers().first())
                                                            ->properties();
        // A wrong count ends the test here, before the indexing below could run past the end.
        QCOMPARE(properties.size(), 6);
        QVERIFY(qobject_cast<PZInspectorBasicTenFourDateFormatProperty *>(properties[0]));
        QCOMPARE(properties[0]->keyPath(), QStringLiteral("a.selection.dateFormat"));
        QVERIFY(qobject_cast<PZInspectorBasicPreTenFourDateFormatProperty *>(properties[1]));
        // Only the exclusion is checked for this type: it must not get the class of its
        // pre-ten-four counterpart. The title shows that attributes besides the key path are
        // carried over.
        QVERIFY(!qobject_cast<PZInspectorAdvancedPreTenFourDateFormatProperty *>(properties[2]));
        QCOMPARE(properties[2]->title(), QStringLiteral("Format"));
        QVERIFY(qobject_cast<PZInspectorAdvancedPreTenFourDateFormatProperty *>(properties[3]));
        // Both sample types build the same class, so the flag is what tells them apart.
        auto *sample = qobject_cast<PZInspectorDateFormatSampleProperty *>(properties[4]);
        QVERIFY(sample);
        QVERIFY(!sample->isPreTenFourFormat());
        auto *percentSample = qobject_cast<PZInspectorDateFormatSampleProperty *>(properties[5]);
        QVERIFY(percentSample);
        QVERIFY(percentSample->isPreTenFourFormat());
    }

    // The types are the delegate's answer, not the reader's own: once one reader has built them,
    // a reader without the delegate still refuses them.
    void readersWithoutTheDelegateRefuseTheTypes()
    {
        QTemporaryDir bundle;
        QVERIFY(bundle.isValid());
        QVERIFY(writeDescription(bundle));
        platform::Object owner;
        PZDateFormatPropertyTypes types;
        PZDeclarativeInspectorGenerator withDelegate;
        withDelegate.setOwner(&owner);
        withDelegate.setDelegate(&types);
        withDelegate.setUrl(bundle.filePath(QStringLiteral("root.xml")));
        // This success shows that the file can be read and its types built, so the failure below
        // comes from the absent delegate.
        QVERIFY(withDelegate.createSlice());

        PZDeclarativeInspectorGenerator plain;
        plain.setOwner(&owner);
        plain.setUrl(bundle.filePath(QStringLiteral("root.xml")));
        PZDescriptionError error;
        QVERIFY(!plain.createSlice(&error));
        // The message is compared letter for letter and names the first type in the description.
        QCOMPARE(error.message(), QStringLiteral("Type not suppored: basic-ten-four-date-format"));
    }
};

} // namespace

QTEST_MAIN(TestDateFormatPropertyTypes)
#include "tst_dateformatpropertytypes.moc"
