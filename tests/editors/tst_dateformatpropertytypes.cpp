#include "editors/dateformatpropertytypes.h"
#include "editors/inspectoradvancedpretenfourdateformatproperty.h"
#include "editors/inspectorbasicpretenfourdateformatproperty.h"
#include "editors/inspectorbasictenfourdateformatproperty.h"
#include "editors/inspectordateformatsampleproperty.h"
#include "inspector/declarativeinspectorgenerator.h"
#include "inspector/inspectorsection.h"
#include "inspector/inspectorslice.h"
#include "inspector/inspectorsliver.h"
#include "inspector/propertytyperegistry.h"
#include "objectmodel/object.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Descriptions build the date-format editors by their property types, with the settings
// they share; a percent sample formats with the percent behaviour.
class TestDateFormatPropertyTypes : public QObject
{
    Q_OBJECT

private slots:
    void descriptionsBuildTheEditors()
    {
        PZRegisterDateFormatPropertyTypes(PZPropertyTypeRegistry::shared());
        QTemporaryDir bundle;
        QVERIFY(bundle.isValid());
        QFile root(bundle.filePath(QStringLiteral("root.xml")));
        QVERIFY(root.open(QIODevice::WriteOnly));
        root.write(R"(<slice><section><sliver>
            <property type="basic-ten-four-date-format" keyPath="a.selection.dateFormat"/>
            <property type="basic-pre-ten-four-date-format" keyPath="b"/>
            <property type="advanced-ten-four-date-format" title="Format" keyPath="c"/>
            <property type="advanced-pre-ten-four-date-format" keyPath="d"/>
            <property type="date-format-sample" keyPath="e"/>
            <property type="pre-ten-four-date-format-sample" keyPath="f"/>
            </sliver></section></slice>)");
        root.close();

        platform::Object owner;
        PZDeclarativeInspectorGenerator generator;
        generator.setBundle(QDir(bundle.path()));
        generator.setOwner(&owner);
        generator.setUrl(root.fileName());
        PZDescriptionError error;
        const auto slice = generator.createSlice(&error);
        QVERIFY2(slice, qPrintable(error.message()));
        const QList<PZInspectorProperty *> properties = qobject_cast<PZInspectorSliver *>(
            slice->sections().first()->sliversAndChoosers().first())
                                                            ->properties();
        QCOMPARE(properties.size(), 6);
        QVERIFY(qobject_cast<PZInspectorBasicTenFourDateFormatProperty *>(properties[0]));
        QCOMPARE(properties[0]->keyPath(), QStringLiteral("a.selection.dateFormat"));
        QVERIFY(qobject_cast<PZInspectorBasicPreTenFourDateFormatProperty *>(properties[1]));
        QVERIFY(!qobject_cast<PZInspectorAdvancedPreTenFourDateFormatProperty *>(properties[2]));
        QCOMPARE(properties[2]->title(), QStringLiteral("Format"));
        QVERIFY(qobject_cast<PZInspectorAdvancedPreTenFourDateFormatProperty *>(properties[3]));
        auto *sample = qobject_cast<PZInspectorDateFormatSampleProperty *>(properties[4]);
        QVERIFY(sample);
        QVERIFY(!sample->isPreTenFourFormat());
        auto *percentSample = qobject_cast<PZInspectorDateFormatSampleProperty *>(properties[5]);
        QVERIFY(percentSample);
        QVERIFY(percentSample->isPreTenFourFormat());
    }
};

QTEST_MAIN(TestDateFormatPropertyTypes)
#include "tst_dateformatpropertytypes.moc"
