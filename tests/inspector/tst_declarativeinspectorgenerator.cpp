/*
 * Drives the declarative inspector generator with small XML descriptions and checks the node
 * trees, the reported faults and the limits of a reading. Descriptions travel as a map from file
 * name to bytes, which is written into a temporary folder; the generator is given that folder, an
 * owner and the path of root.xml, and a create call then yields either a tree or a filled error.
 * Table-driven tests take their rows from the slot of the same name ending in _data. The editor
 * registry is shared by the whole process, so the editors are registered once before the first
 * test runs.
 */
#include "editedowner.h"

#include "editors/editorregistrations.h"
#include "inspector/declarativeinspectorgenerator.h"
#include "inspector/declarativeinspectorgeneratordelegate.h"
#include "inspector/descriptionelement.h"
#include "inspector/editorregistry.h"
#include "inspector/inspector.h"
#include "inspector/inspectorbooleanproperty.h"
#include "inspector/inspectorchooser.h"
#include "inspector/inspectorenumerationproperty.h"
#include "inspector/inspectornumberproperty.h"
#include "inspector/inspectorplane.h"
#include "inspector/inspectorsection.h"
#include "inspector/inspectorslice.h"
#include "inspector/inspectorsliver.h"
#include "inspector/optiongroup.h"
#include "inspector/tabbedinspector.h"
#include "objectmodel/keyvaluecoding.h"
#include "platform/assertion.h"
#include "support/testkit/assertionfailure.h"

#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder of description files that stands for the application's bundle.
class Bundle
{
public:
    // On failure QVERIFY marks the test as failed and by default returns from this constructor
    // only; the test function that made the bundle goes on.
    Bundle() { QVERIFY(m_dir.isValid()); }

    // Creates the file or replaces its whole content, which lets a test change a description
    // between two readings. The name is relative to the folder, and any subfolder in it must exist
    // beforehand. The QFile closes at the end of the scope, so the bytes are on disk when the call
    // returns.
    void write(const QString &name, const QByteArray &xml) const
    {
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(xml);
    }
    // Only joins the names, so it also serves for files that do not exist yet, such as the target
    // of a link or a pipe.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QDir dir() const { return QDir(m_dir.path()); }

private:
    // Deletes the folder and its content on destruction, so paths taken from a bundle are of use
    // only while it lives. It also makes the class impossible to copy.
    QTemporaryDir m_dir;
};

using Files = QMap<QString, QByteArray>;

// A custom editor that counts its live instances, so a test sees whether a failed reading left
// any of the nodes it built behind.
class CountedProperty : public PZInspectorCustomProperty
{
    Q_OBJECT

public:
    explicit CountedProperty(QObject *owner)
        : PZInspectorCustomProperty(owner)
    {
        // Counted in the constructor body and taken back in the destructor, so each finished
        // instance changes the count by exactly one in each direction.
        ++live;
    }
    ~CountedProperty() override { --live; }

    // One count for the whole process. It is a plain int without locking, so instances have to be
    // made and destroyed on one thread.
    static inline int live = 0;
};

// Builds "frame" properties, as the application's own inspector does for its geometry editors.
class FrameDelegate : public PZDeclarativeInspectorGeneratorDelegate
{
public:
    // Returns null for any type but "frame", which tells the generator that the delegate does not
    // build the element. For "frame" it hands the work back to the generator under a fixed class
    // name.
    std::unique_ptr<PZInspectorProperty> declarativeInspectorGeneratorCreateProperty(
        PZDeclarativeInspectorGenerator &generator,
        const PZInspectorConfiguration &configuration) override
    {
        // Counted before the type is looked at, so a call that ends in null counts as well.
        ++asked;
        if (configuration.stringValueNamed(QStringLiteral("type"), QString())
            != QLatin1String("frame"))
            return nullptr;
        // The common settings carry what the element says about itself, such as its title; the
        // tests find the titles "Frame" and "Missing" on properties built here.
        return generator.createProperty(
            configuration, u"PZInspectorCustomProperty", generator.commonSettings(configuration));
    }

    int asked = 0;
};

// Keeps the order of the nodes, so a comparison with a list of titles checks order and count at
// once. QString treats null and empty as equal, so tests that need the difference call isNull on
// the title itself.
QStringList titles(const QList<PZInspectorNode *> &nodes)
{
    QStringList result;
    for (PZInspectorNode *node : nodes)
        result.append(node->title());
    return result;
}

// A QList of derived pointers does not convert to a QList of base pointers, so the elements are
// converted one by one through the range constructor. The result borrows the nodes and owns
// nothing.
template <typename Node> QList<PZInspectorNode *> asNodes(const QList<Node *> &nodes)
{
    return QList<PZInspectorNode *>(nodes.begin(), nodes.end());
}

// Each private slot is a test that QTest finds through the meta-object, apart from initTestCase,
// which runs once up front, and the slots ending in _data, which run before the test they are
// named after and fill its table.
class DeclarativeInspectorGeneratorTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void faultsAreReportedWithTheirLine_data();
    void faultsAreReportedWithTheirLine();
    void failedReadingLeavesNoNodes();
    void missingUrlAndOwnerAreProgrammingErrors();
    void buildsEveryKindOfNode();
    void titlesDefaultPerElement();
    void includedSliceKeepsItsClassAndTakesOverrides();
    void includedSliverKeepsWhatTheElementDoesNotSay();
    void includedInspectorAndPane();
    void unknownTypeGoesToIncludeThenDelegate();
    void includesCannotMultiplyWithoutBound();
    void everyReadingBuildsANewTree();
    void eachFileIsParsedOncePerReading();
    void visibilityTransformerComesBeforeItsKeyPath();
    void bytesReadAreBounded();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void linksResolveInsideTheBundleOnly_data();
    void linksResolveInsideTheBundleOnly();
    void sampleSliceEditsBothSelectedObjects();
    void sampleCheckboxEditsBothSelectedObjects();
    void paragraphStyleDescriptionShips();
    void propertyAttributes_data();
    void propertyAttributes();
    void propertyFaults_data();
    void propertyFaults();
    void enumerationOptionGroups();
    void paragraphStyleDescriptionBuilds();
    void imageNamesReachNoFileThroughTheIconTheme();
};

// The class attribute of a description is looked up by name in the registry, so CountedProperty
// has to be registered before a description can say class="CountedProperty". The registration
// stays in force for all tests of the process.
void DeclarativeInspectorGeneratorTest::initTestCase()
{
    PZRegisterEditors();
    PZEditorRegistry::shared().registerClass<CountedProperty>();
}

// Each row names the create call, the files, and the expected message, file and line. Lines count
// from 1 within the file that holds the faulty element, which need not be root.xml.
void DeclarativeInspectorGeneratorTest::faultsAreReportedWithTheirLine_data()
{
    // "slice" and "pane" pick their own create call; any other value, here "panes", leads to the
    // tabbed inspector.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<Files>("files");
    // Compared letter by letter with the generator's text. The value "*" stands for a message
    // whose end comes from the XML reading, of which only the beginning is compared.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("file");
    // QTest requires a value to have exactly the type of its column, hence the qint64 around each
    // line number in the rows.
    QTest::addColumn<qint64>("line");

    const QString slice = QStringLiteral("slice");
    const QString pane = QStringLiteral("pane");
    const QString panes = QStringLiteral("panes");
    const QString root = QStringLiteral("root.xml");
    // Makes the text the only file of the bundle, under the name that the test opens.
    auto one = [](const char *xml) { return Files { { QStringLiteral("root.xml"), xml } }; };

    // The root element must suit the create call. A slice reading words this fault as "Expected
    // slice element", the two others as "Expected inspector element".
    QTest::newRow("slice entry, other root")
        << slice << one("<pane/>") << "Expected slice element: pane" << root << qint64(1);
    QTest::newRow("pane entry, other root")
        << pane << one("<slice/>") << "Expected inspector element: slice" << root << qint64(1);
    QTest::newRow("tabbed entry, other root")
        << panes << one("<pane/>") << "Expected inspector element: pane" << root << qint64(1);
    QTest::newRow("panes without pane") << panes << one("<panes>\n</panes>")
                                        << "No panes in the configuration" << root << qint64(1);
    QTest::newRow("pane without inspector")
        << panes << one("<panes>\n<pane title=\"A\"><slice/></pane></panes>")
        << "No inspectors in the configuration" << root << qint64(2);
    QTest::newRow("inspector without slice")
        << pane << one("<pane>\n<inspector>\n<section/></inspector></pane>")
        << "No slice in the configuration" << root << qint64(2);
    QTest::newRow("unknown slice class") << slice << one("<slice class=\"NoSuchSlice\"/>")
                                         << "Missing class NoSuchSlice" << root << qint64(1);
    // The name is found here, unlike in the row before, but the class does not derive from
    // PZInspectorSlice. It has to be refused before an instance is used as a slice.
    QTest::newRow("slice class of another kind")
        << slice << one("<slice class=\"PZInspectorCustomProperty\"/>")
        << "Class PZInspectorCustomProperty is not a PZInspectorSlice" << root << qint64(1);
    QTest::newRow("unknown image")
        << pane << one("<pane image=\"NoSuchImage\"><inspector><slice/></inspector></pane>")
        << "Missing image with name NoSuchImage" << root << qint64(1);
    QTest::newRow("option directly in a section")
        << slice << one("<slice>\n<section>\n<sliver/><!-- x -->\n<option/></section></slice>")
        << "Unsupported element option" << root << qint64(4);
    // A choice holds rows, that is slivers and choosers; a property has to sit inside a sliver
    // even there.
    QTest::newRow("foreign element in a choice")
        << slice
        << one("<slice><section><chooser>\n<choice><property type=\"custom\"/></choice>"
               "</chooser></section></slice>")
        << "Unsupported element property" << root << qint64(2);
    QTest::newRow("property without type")
        << slice
        << one("<slice><section><sliver>\n<property keyPath=\"a\"/></sliver></section></slice>")
        << "Property type not given" << root << qint64(2);
    // An empty type gives the same fault as an absent one, rather than the fault for an unknown
    // type.
    QTest::newRow("property with empty type")
        << slice
        << one("<slice><section><sliver>\n<property type=\"\"/></sliver></section></slice>")
        << "Property type not given" << root << qint64(2);
    // The generator in this test has no delegate, so a type it does not build itself ends the
    // reading. With a delegate the same "frame" element can be built.
    QTest::newRow("type not built and no delegate")
        << slice
        << one("<slice><section><sliver>\n<property type=\"frame\"/></sliver></section></slice>")
        << "Type not suppored: frame" << root << qint64(2);
    // Types are compared as written: "custom" is known, "Custom" is not. The keywords for number
    // formats and sliders behave differently and ignore case.
    QTest::newRow("type case counts")
        << slice
        << one("<slice><section><sliver>\n<property type=\"Custom\"/></sliver></section></slice>")
        << "Type not suppored: Custom" << root << qint64(2);
    QTest::newRow("unknown custom class")
        << slice
        << one("<slice><section><sliver>\n<property type=\"custom\" class=\"Nope\"/>"
               "</sliver></section></slice>")
        << "Missing class Nope" << root << qint64(2);
    QTest::newRow("unknown transformer")
        << slice << one("<slice>\n\n<section visibleValueTransformer=\"Nope\"/></slice>")
        << "Missing value transformer for name Nope" << root << qint64(3);
    // The prefix 0x chooses the hexadecimal reading, and G is not a hexadecimal digit. The whole
    // text, prefix included, appears in the message.
    QTest::newRow("unreadable hexadecimal")
        << slice
        << one("<slice><section><chooser>\n<choice value=\"0xG\"/></chooser></section></slice>")
        << "Unabled to parse hex value: 0xG" << root << qint64(2);
    QTest::newRow("included root of another name")
        << slice
        << Files { { root, "<slice>\n<section file=\"part.xml\"/></slice>" },
               { "part.xml", "<!-- a sliver -->\n<sliver/>" } }
        << "Expected inspector element: sliver"
        << "part.xml" << qint64(2);
    // The placeholder takes the name of the file that would be entered a second time, while the
    // expected file and line are those of the element asking for it.
    const char *cycle = "Include cycle: %1 includes itself, directly or through other files";
    QTest::newRow("file that includes itself")
        << slice
        << Files { { root, "<slice><section file=\"loop.xml\"/></slice>" },
               { "loop.xml", "<section file=\"loop.xml\"/>" } }
        << QString::fromLatin1(cycle).arg("loop.xml") << "loop.xml" << qint64(1);
    QTest::newRow("cycle through another file")
        << slice
        << Files { { root, "<slice>\n<section file=\"b.xml\"/></slice>" },
               { "b.xml", "<section file=\"c.xml\"/>" },
               { "c.xml", "<section\n\nfile=\"b.xml\"/>" } }
        << QString::fromLatin1(cycle).arg("b.xml") << "c.xml" << qint64(3);
    // The file the reading starts from takes part in the check for cycles just as the included
    // files do.
    QTest::newRow("cycle back to the first file")
        << slice << one("<slice file=\"root.xml\"/>") << QString::fromLatin1(cycle).arg("root.xml")
        << root << qint64(1);
    QTest::newRow("cycle inside an included choice")
        << slice
        << Files { { root, "<slice>\n<section file=\"b.xml\"/></slice>" },
               { "b.xml", "<section>\n<chooser file=\"c.xml\"/></section>" },
               { "c.xml", "<chooser>\n<choice><chooser file=\"c.xml\"/></choice></chooser>" } }
        << QString::fromLatin1(cycle).arg("c.xml") << "c.xml" << qint64(2);
    // The loop runs up to and including the maximum, which gives one attribute more than allowed.
    // The names a0, a1 and so on differ because XML does not permit an attribute to appear twice
    // in one element.
    QByteArray crowded = "<slice>\n<section";
    for (int i = 0; i <= PZDescriptionElement::MaximumAttributeCount; ++i)
        crowded += QStringLiteral(" a%1=\"\"").arg(i).toUtf8();
    QTest::newRow("element with too many attributes")
        << slice << Files { { root, "<!-- x=1 y='2' -->\n" + crowded + "/></slice>" } } << "*"
        << "root.xml" << qint64(3);
    QTest::newRow("malformed include")
        << slice
        << Files { { root, "<slice>\n<section file=\"bad.xml\"/></slice>" },
               { "bad.xml", "<section>\n<sliver>\n</section>" } }
        << "*"
        << "bad.xml" << qint64(3);
}

// Writes the files of the row, starts one reading and compares the three parts of the error. The
// reading has to fail in each row.
void DeclarativeInspectorGeneratorTest::faultsAreReportedWithTheirLine()
{
    QFETCH(QString, entry);
    QFETCH(Files, files);
    QFETCH(QString, message);
    QFETCH(QString, file);
    QFETCH(qint64, line);

    Bundle bundle;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        bundle.write(it.key(), it.value());
    EditedOwner owner;
    PZDeclarativeInspectorGenerator generator;
    generator.setBundle(bundle.dir());
    generator.setOwner(&owner);
    generator.setUrl(bundle.path(QStringLiteral("root.xml")));

    PZDescriptionError error;
    // The three create calls return pointers to different types, so only whether a tree was built
    // is kept. A tree built against expectation is destroyed at the end of its statement.
    bool built = false;
    if (entry == QLatin1String("slice"))
        built = bool(generator.createSlice(&error));
    else if (entry == QLatin1String("pane"))
        built = bool(generator.createPane(&error));
    else
        built = bool(generator.createTabbedInspector(&error));

    // A failed reading has to show it in two ways, by a null result and by an error that converts
    // to true. Callers may test either.
    QVERIFY(!built);
    QVERIFY(error);
    // The generator's own part of the message ends after the full path of the file that could not
    // be read, for example bad.xml and not root.xml. What follows is the parser's wording and is
    // left open.
    if (message == QLatin1String("*"))
        QVERIFY2(error.message().startsWith(
                     QStringLiteral("Unable to read file from URL %1: ").arg(bundle.path(file))),
            qPrintable(error.message()));
    else
        QCOMPARE(error.message(), message);
    // The temporary folder has another name in each run, so only the last part of the path can be
    // compared.
    QCOMPARE(QFileInfo(error.file()).fileName(), file);
    QCOMPARE(error.line(), line);
}

namespace {

// A reading of the root file of a bundle for a fresh owner.
struct Reading
{
    // Prepares the generator but reads nothing yet, so a test can still set a delegate, change the
    // owner or add files before it calls one of the create methods.
    explicit Reading(const Files &files)
    {
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            bundle.write(it.key(), it.value());
        // The folder in which the file attribute of an element is looked up; without it the names
        // of included files would have no place to resolve in.
        generator.setBundle(bundle.dir());
        generator.setOwner(&owner);
        generator.setUrl(bundle.path(QStringLiteral("root.xml")));
    }

    // The members are destroyed in reverse order: the generator goes before the owner it was
    // given, and the folder goes last. Trees that tests keep in locals declared after the reading
    // are gone before all of them.
    Bundle bundle;
    EditedOwner owner;
    PZDeclarativeInspectorGenerator generator;
    PZDescriptionError error;
};

// Adds nothing to its base, so only its meta-object tells it apart. That is enough to see which of
// two class attributes was followed.
class TestSlice : public PZInspectorSlice
{
    Q_OBJECT

public:
    using PZInspectorSlice::PZInspectorSlice;
};

} // namespace

// Two counted editors come before the faulty option in document order. Whatever had been built by
// the time the option was met must be destroyed with the failed reading.
void DeclarativeInspectorGeneratorTest::failedReadingLeavesNoNodes()
{
    Reading reading({ { QStringLiteral("root.xml"),
        "<slice><section>"
        "<sliver><property type=\"custom\" class=\"CountedProperty\" keyPath=\"flag\"/></sliver>"
        "<sliver><property type=\"custom\" class=\"CountedProperty\" keyPath=\"flag\"/></sliver>"
        "</section><section><option/></section></slice>" } });
    // The count is shared by the process, so a starting value of zero is what gives the later
    // comparison its meaning.
    QCOMPARE(CountedProperty::live, 0);
    QVERIFY(!reading.generator.createSlice(&reading.error));
    QCOMPARE(reading.error.message(), QStringLiteral("Unsupported element option"));
    QCOMPARE(CountedProperty::live, 0);
    // Partly built nodes must not stay behind as children of the owner either, where they would
    // live on until the owner is destroyed.
    QVERIFY(reading.owner.children().isEmpty());
}

// Settings the caller forgot are assertions and not description errors. Each part leaves out
// exactly one of the two, so the message can have only one cause.
void DeclarativeInspectorGeneratorTest::missingUrlAndOwnerAreProgrammingErrors()
{
    PZDeclarativeInspectorGenerator generator;
    auto owner = std::make_unique<EditedOwner>();
    generator.setOwner(owner.get());
    QCOMPARE(testkit::assertionFailureOf([&] { generator.createSlice(); }),
        QStringLiteral("Missing URL"));
    // The file does not exist, yet "Missing owner" is expected, so the owner is checked before the
    // file is opened.
    generator.setUrl(QStringLiteral("/nonexistent.xml"));
    // The owner is destroyed without the generator being told. The assertion must still come, so
    // the generator has to notice the end of its owner instead of keeping a dangling pointer.
    owner.reset();
    QCOMPARE(testkit::assertionFailureOf([&] { generator.createPane(); }),
        QStringLiteral("Missing owner"));
}

// Reads one description that goes through all levels, from the panes down to the property and the
// choice, and then compares the tree level by level with what the text says.
void DeclarativeInspectorGeneratorTest::buildsEveryKindOfNode()
{
    // Besides the expected elements the text holds stray words, a comment and an element named
    // other. None of these may fail the reading or appear in the tree.
    Reading reading({ { QStringLiteral("root.xml"), R"(<?xml version="1.0"?>
<panes enabled="no" enabledKeyPath="flag" enabledValueTransformer="NSNegateBoolean">
  <pane title="Attributes">
    <inspector title="Items" visibleKeyPath="items.selectedObjects"
        visibleValueTransformer="PZIsNotEmptyTransformerName">
      <slice title="Main" class="PZInspectorSlice" visibleKeyPath="flag">
        <section title="State">
          <sliver title="A" fullWidth="yes">
            <property type="custom" title="P" titleKeyPath="flag" keyPath="items.selection.value"
                valueTransformer="NSIsNotNil" enabled="0" enabledKeyPath="flag"
                actionSelector="didEdit:" actionName="Change State"/>
          </sliver>
          text and <!-- a comment --> between rows
          <chooser title="Mode" keyPath="flag" actionSelector="didEdit" actionName="Change Mode">
            <choice title="One" value="1"><sliver title="B"/></choice>
            <choice title="Two" value="0x2" hidden="yes" enabled="no"><chooser/></choice>
            <choice/>
          </chooser>
          <sliver/>
        </section>
        <other/>
        <section/>
      </slice>
    </inspector>
  </pane>
  <pane title="Size" image=""><inspector><slice/></inspector></pane>
</panes>)" } });
    const auto tabbed = reading.generator.createTabbedInspector(&reading.error);
    QVERIFY2(tabbed, qPrintable(reading.error.text()));
    QVERIFY(!tabbed->isEnabled());
    QCOMPARE(tabbed->enabledKeyPath(), QStringLiteral("flag"));
    QVERIFY(tabbed->enabledValueTransformer());
    QCOMPARE(titles(asNodes(tabbed->panes())), QStringList({ "Attributes", "Size" }));
    // An empty image attribute means no image. It must not be looked up, as a name that is not
    // found ends the reading.
    QVERIFY(tabbed->panes()[1]->image().isNull());

    // Asking for value(0) gives null for an empty list, so the next check fails in good order; the
    // operator [] would read past the end.
    PZInspector *inspector = tabbed->panes()[0]->inspectors().value(0);
    QVERIFY(inspector);
    QCOMPARE(inspector->title(), QStringLiteral("Items"));
    QCOMPARE(inspector->visibleKeyPath(), QStringLiteral("items.selectedObjects"));
    QVERIFY(inspector->visibleValueTransformer());

    QCOMPARE(inspector->slices().size(), 1);
    PZInspectorSlice *slice = inspector->slices()[0];
    QCOMPARE(slice->title(), QStringLiteral("Main"));
    QCOMPARE(slice->visibleKeyPath(), QStringLiteral("flag"));
    // The slice has three child elements but two sections: an unknown element directly in a slice
    // is passed over, whereas an option directly in a section is a fault. The second section has
    // no title.
    QCOMPARE(titles(asNodes(slice->sections())), QStringList({ "State", QString() }));

    // Slivers and choosers share one list in document order. The text and the comment between them
    // add no row, which leaves sliver, chooser, sliver.
    const QList<PZInspectorNode *> rows = slice->sections()[0]->sliversAndChoosers();
    QCOMPARE(rows.size(), 3);
    auto *sliver = qobject_cast<PZInspectorSliver *>(rows[0]);
    auto *chooser = qobject_cast<PZInspectorChooser *>(rows[1]);
    QVERIFY(sliver && chooser && qobject_cast<PZInspectorSliver *>(rows[2]));
    QCOMPARE(sliver->title(), QStringLiteral("A"));
    QVERIFY(sliver->isFullWidth());

    QCOMPARE(sliver->properties().size(), 1);
    PZInspectorProperty *property = sliver->properties()[0];
    // Compares the meta-objects themselves and so demands exactly this class; a cast would also
    // accept a subclass.
    QCOMPARE(property->metaObject(), &PZInspectorCustomProperty::staticMetaObject);
    QCOMPARE(property->owner(), &reading.owner);
    QCOMPARE(property->title(), QStringLiteral("P"));
    QCOMPARE(property->titleKeyPath(), QStringLiteral("flag"));
    QCOMPARE(property->keyPath(), QStringLiteral("items.selection.value"));
    QVERIFY(property->valueTransformer());
    QVERIFY(!property->isEnabled());
    QCOMPARE(property->enabledKeyPath(), QStringLiteral("flag"));
    QVERIFY(!property->enabledValueTransformer());
    // The description says "didEdit:" and the colon is gone here. The chooser below is written
    // without a colon and gives the same name, so both spellings lead to one selector.
    QCOMPARE(property->actionSelector(), QStringLiteral("didEdit"));
    QCOMPARE(property->actionName(), QStringLiteral("Change State"));

    QCOMPARE(chooser->title(), QStringLiteral("Mode"));
    QCOMPARE(chooser->keyPath(), QStringLiteral("flag"));
    QCOMPARE(chooser->actionSelector(), QStringLiteral("didEdit"));
    QCOMPARE(chooser->actionName(), QStringLiteral("Change Mode"));
    const QList<PZInspectorChooserChoice *> choices = chooser->choices();
    QCOMPARE(choices.size(), 3);
    QCOMPARE(choices[0]->title(), QStringLiteral("One"));
    // The text "1" has become a number. The second choice says "0x2" and yields 2, so decimal and
    // hexadecimal are both accepted.
    QCOMPARE(choices[0]->value(), QVariant(qint64(1)));
    QVERIFY(!choices[0]->isHidden() && choices[0]->isEnabled());
    QCOMPARE(choices[0]->sliversAndChoosers().size(), 1);
    QCOMPARE(choices[1]->value(), QVariant(qint64(2)));
    QVERIFY(choices[1]->isHidden() && !choices[1]->isEnabled());
    // A choice can hold a chooser among its rows, so choosers nest.
    QVERIFY(qobject_cast<PZInspectorChooser *>(choices[1]->sliversAndChoosers().value(0)));
    // A choice without a value attribute gets the number 0 and not an invalid variant.
    QCOMPARE(choices[2]->value(), QVariant(qint64(0)));
    QVERIFY(choices[2]->title().isNull());
    QVERIFY(choices[2]->sliversAndChoosers().isEmpty());
}

// An absent title and an empty one are different things. Only the inspector puts a text of its own
// in place of an absent title; pane, slice and section keep a null string.
void DeclarativeInspectorGeneratorTest::titlesDefaultPerElement()
{
    Reading reading({ { QStringLiteral("root.xml"),
        "<pane><inspector><slice><section><sliver/></section></slice></inspector>"
        "<inspector title=\"\"><slice title=\"\"/></inspector></pane>" } });
    const auto pane = reading.generator.createPane(&reading.error);
    QVERIFY2(pane, qPrintable(reading.error.text()));
    QVERIFY(pane->title().isNull());
    const QList<PZInspector *> inspectors = pane->inspectors();
    QCOMPARE(inspectors[0]->title(), QStringLiteral("No title"));
    QVERIFY(inspectors[1]->title().isEmpty());
    // A null string also counts as empty, so this second check is what proves that title="" was
    // taken as given and not treated as absent.
    QVERIFY(!inspectors[1]->title().isNull());
    PZInspectorSlice *slice = inspectors[0]->slices()[0];
    QVERIFY(slice->title().isNull());
    QVERIFY(slice->sections()[0]->title().isNull());
    QVERIFY(inspectors[1]->slices()[0]->title().isEmpty());
}

// When a slice includes a file, the class comes from the file, attributes of the including element
// win over those of the file, and the sections of the file come before the element's own.
void DeclarativeInspectorGeneratorTest::includedSliceKeepsItsClassAndTakesOverrides()
{
    // The included file names this class, so it has to be in the registry before the reading
    // starts.
    PZEditorRegistry::shared().registerClass<TestSlice>();
    Reading reading({ { QStringLiteral("root.xml"),
                          "<slice file=\"part.xml\" class=\"PZInspectorSlice\" title=\"Own\">"
                          "<section title=\"4\"/><section title=\"5\"/></slice>" },
        { QStringLiteral("part.xml"),
            "<slice class=\"TestSlice\" title=\"Included\" visibleKeyPath=\"flag\">"
            "<section title=\"1\"/><section title=\"2\"/><section title=\"3\"/></slice>" },
        { QStringLiteral("plain.xml"),
            "<slice file=\"missing.xml\" title=\"Plain\"><section/></slice>" } });
    const auto slice = reading.generator.createSlice(&reading.error);
    QVERIFY2(slice, qPrintable(reading.error.text()));
    QVERIFY(qobject_cast<TestSlice *>(slice.get()));
    QCOMPARE(slice->title(), QStringLiteral("Own"));
    // The including element does not mention visibleKeyPath, so the value from part.xml stays.
    QCOMPARE(slice->visibleKeyPath(), QStringLiteral("flag"));
    // Sections 1 to 3 come from part.xml, 4 and 5 from the element that includes it.
    QCOMPARE(titles(asNodes(slice->sections())), QStringList({ "1", "2", "3", "4", "5" }));

    // A file that names no resource is read as if it were not there.
    reading.generator.setUrl(reading.bundle.path(QStringLiteral("plain.xml")));
    const auto plain = reading.generator.createSlice(&reading.error);
    QVERIFY2(plain, qPrintable(reading.error.text()));
    // With no file to take a class from and no class attribute, the slice is a plain
    // PZInspectorSlice; its title and its one section come from the element itself.
    QCOMPARE(plain->metaObject(), &PZInspectorSlice::staticMetaObject);
    QCOMPARE(plain->title(), QStringLiteral("Plain"));
    QCOMPARE(plain->sections().size(), 1);
}

// Includes one file twice with different overrides. Each include must give a sliver of its own, so
// nothing said at the first may show in the second.
void DeclarativeInspectorGeneratorTest::includedSliverKeepsWhatTheElementDoesNotSay()
{
    Reading reading({ { QStringLiteral("root.xml"),
                          "<slice><section>"
                          "<sliver file=\"sliver.xml\" fullWidth=\"false\">"
                          "<property type=\"custom\" title=\"p2\"/></sliver>"
                          "<sliver file=\"sliver.xml\" title=\"Renamed\"/>"
                          "</section></slice>" },
        { QStringLiteral("sliver.xml"),
            "<sliver title=\"Inc\" fullWidth=\"yes\"><property type=\"custom\" title=\"p1\"/>"
            "</sliver>" } });
    const auto slice = reading.generator.createSlice(&reading.error);
    QVERIFY2(slice, qPrintable(reading.error.text()));
    const QList<PZInspectorNode *> rows = slice->sections()[0]->sliversAndChoosers();
    auto *first = qobject_cast<PZInspectorSliver *>(rows[0]);
    auto *second = qobject_cast<PZInspectorSliver *>(rows[1]);
    QVERIFY(first && second);
    QCOMPARE(first->title(), QStringLiteral("Inc"));
    // The file says yes and the element says false, so an attribute that is present wins even when
    // it switches something off.
    QVERIFY(!first->isFullWidth());
    QCOMPARE(titles(asNodes(first->properties())), QStringList({ "p1", "p2" }));
    QCOMPARE(second->title(), QStringLiteral("Renamed"));
    QVERIFY(second->isFullWidth());
    // Only p1 is here. The property p2 was added to the first sliver and did not find its way into
    // the content shared by both includes.
    QCOMPARE(second->properties().size(), 1);
}

// Panes and inspectors treat an include differently. A pane is replaced by the file as a whole,
// while an inspector is filled from the file and then extended by the element's own slices.
void DeclarativeInspectorGeneratorTest::includedInspectorAndPane()
{
    Reading reading({ { QStringLiteral("root.xml"),
                          "<panes><pane file=\"pane.xml\" title=\"Ignored\"><nothing/></pane>"
                          "<pane><inspector file=\"inspector.xml\"><slice title=\"b\"/>"
                          "</inspector></pane></panes>" },
        { QStringLiteral("pane.xml"),
            "<pane title=\"Included\"><inspector><slice/></inspector></pane>" },
        { QStringLiteral("inspector.xml"),
            "<inspector title=\"Inc\"><slice title=\"a\"/></inspector>" } });
    const auto tabbed = reading.generator.createTabbedInspector(&reading.error);
    QVERIFY2(tabbed, qPrintable(reading.error.text()));
    // The title "Ignored" and the child named nothing have no effect, because the including pane
    // adds nothing to what the file describes.
    QCOMPARE(tabbed->panes()[0]->title(), QStringLiteral("Included"));
    PZInspector *inspector = tabbed->panes()[1]->inspectors()[0];
    QCOMPARE(inspector->title(), QStringLiteral("Inc"));
    // Slice a comes from inspector.xml, slice b from the including element, in that order.
    QCOMPARE(titles(asNodes(inspector->slices())), QStringList({ "a", "b" }));
}

// Fixes the order in which a property's type is resolved: first the types the generator knows,
// then the included file, and last the delegate.
void DeclarativeInspectorGeneratorTest::unknownTypeGoesToIncludeThenDelegate()
{
    Reading reading({ { QStringLiteral("root.xml"),
                          "<slice><section><sliver>"
                          "<property type=\"frame\" file=\"property.xml\" title=\"x\"/>"
                          "<property type=\"frame\" title=\"Frame\"/>"
                          "<property type=\"frame\" file=\"missing.xml\" title=\"Missing\"/>"
                          "<property type=\"custom\" file=\"property.xml\" title=\"Own\"/>"
                          "</sliver></section></slice>" },
        { QStringLiteral("property.xml"),
            "<property type=\"custom\" title=\"From file\" keyPath=\"flag\"/>" } });
    FrameDelegate delegate;
    reading.generator.setDelegate(&delegate);
    const auto slice = reading.generator.createSlice(&reading.error);
    QVERIFY2(slice, qPrintable(reading.error.text()));
    auto *sliver = qobject_cast<PZInspectorSliver *>(slice->sections()[0]->sliversAndChoosers()[0]);
    // The first title is "From file" and not "x", since the file replaces the element. The third
    // names a file that does not exist and falls through to the delegate. The fourth has a type
    // the generator knows.
    QCOMPARE(titles(asNodes(sliver->properties())),
        QStringList({ "From file", "Frame", "Missing", "Own" }));
    QCOMPARE(sliver->properties()[0]->keyPath(), QStringLiteral("flag"));
    // The file would have set the key path to "flag". It is empty, so the file attribute of a
    // property with a known type is not followed.
    QVERIFY(sliver->properties()[3]->keyPath().isEmpty());
    // The delegate was asked for the second and third property only: the first was settled by its
    // file, the fourth by its type.
    QCOMPARE(delegate.asked, 2);
}

// Bounds on a single file do not stop files that include one another from adding up. Two sums are
// tried, the depth over a chain of files and the number of nodes built from repeated includes.
void DeclarativeInspectorGeneratorTest::includesCannotMultiplyWithoutBound()
{
    // Files that stay within the per-file bounds but nest deeper together.
    Files deep { { QStringLiteral("root.xml"),
        "<slice><section><chooser file=\"c0.xml\"/></section></slice>" } };
    // Each file nests 40 choosers with a choice in each, 80 levels, and includes the next file at
    // its innermost point. Four files come to 320 levels, with no file deeper than about 80.
    for (int file = 0; file < 4; ++file) {
        QByteArray xml;
        for (int level = 0; level < 40; ++level)
            xml += "<chooser><choice>";
        xml += QStringLiteral("<chooser file=\"c%1.xml\"/>").arg(file + 1).toUtf8();
        for (int level = 0; level < 40; ++level)
            xml += "</choice></chooser>";
        deep.insert(QStringLiteral("c%1.xml").arg(file), xml);
    }
    // Ends the chain with a file that exists, so neither a missing file nor a cycle is involved
    // and depth is the only fault left.
    deep.insert(QStringLiteral("c4.xml"), "<chooser/>");
    Reading nested(deep);
    QVERIFY(!nested.generator.createSlice(&nested.error));
    QCOMPARE(
        nested.error.message(), QStringLiteral("Elements nested too deeply in the description"));

    // Few elements written, many built.
    QByteArray slivers;
    // With the 300 properties below, 400 includes of one file would give 120,000 properties,
    // although the two files together hold only about 700 elements.
    for (int i = 0; i < 400; ++i)
        slivers += "<sliver file=\"wide.xml\"/>";
    QByteArray properties;
    for (int i = 0; i < 300; ++i)
        properties += "<property type=\"custom\"/>";
    Reading wide(
        { { QStringLiteral("root.xml"), "<slice><section>" + slivers + "</section></slice>" },
            { QStringLiteral("wide.xml"), "<sliver>" + properties + "</sliver>" } });
    QVERIFY(!wide.generator.createSlice(&wide.error));
    QCOMPARE(wide.error.message(), QStringLiteral("Too many elements in the description"));
}

// Both trees are kept alive side by side. The first must keep its title after the file has changed
// and been read again, so a tree depends neither on the file nor on the next reading.
void DeclarativeInspectorGeneratorTest::everyReadingBuildsANewTree()
{
    Reading reading({ { QStringLiteral("root.xml"), "<slice title=\"First\"/>" } });
    const auto first = reading.generator.createSlice(&reading.error);
    reading.bundle.write(QStringLiteral("root.xml"), "<slice title=\"Second\"><section/></slice>");
    const auto second = reading.generator.createSlice(&reading.error);
    QVERIFY(first && second);
    QVERIFY(first.get() != second.get());
    QCOMPARE(first->title(), QStringLiteral("First"));
    QCOMPARE(second->title(), QStringLiteral("Second"));
    QCOMPARE(second->sections().size(), 1);
}

namespace {

// Builds "frame" properties and, while it does, rewrites a file the description includes: a
// reading that parsed that file again afterwards would see the new text.
class RewritingDelegate : public PZDeclarativeInspectorGeneratorDelegate
{
public:
    // Has to be set before the reading starts, because calling an empty std::function throws.
    std::function<void()> rewrite;

    std::unique_ptr<PZInspectorProperty> declarativeInspectorGeneratorCreateProperty(
        PZDeclarativeInspectorGenerator &generator,
        const PZInspectorConfiguration &configuration) override
    {
        // Runs in the middle of a reading, after elements earlier in the document have been built
        // and before later ones are reached.
        rewrite();
        return generator.createProperty(
            configuration, u"PZInspectorCustomProperty", generator.commonSettings(configuration));
    }
};

// Looks only at the first row of the first section, which has to exist and has to be a sliver, as
// the result of the cast is used unchecked.
QStringList propertyTitles(const PZInspectorSlice &slice)
{
    auto *sliver = qobject_cast<PZInspectorSliver *>(slice.sections()[0]->sliversAndChoosers()[0]);
    QStringList result;
    for (PZInspectorProperty *property : sliver->properties())
        result.append(property->title());
    return result;
}

} // namespace

// The element between the two includes changes the shared file on disk. One reading must see one
// state of each file, so both includes have to give the old title.
void DeclarativeInspectorGeneratorTest::eachFileIsParsedOncePerReading()
{
    Reading reading({ { QStringLiteral("root.xml"),
                          "<slice><section><sliver>"
                          "<property type=\"shared\" file=\"shared.xml\"/>"
                          "<property type=\"frame\" title=\"Frame\"/>"
                          "<property type=\"shared\" file=\"shared.xml\"/>"
                          "</sliver></section></slice>" },
        { QStringLiteral("shared.xml"), "<property type=\"custom\" title=\"First\"/>" } });
    RewritingDelegate delegate;
    // Writes the same text each time it runs. The second reading triggers it again, but by then
    // that changes nothing, so "Second" is expected on both sides of the frame.
    delegate.rewrite = [&] {
        reading.bundle.write(
            QStringLiteral("shared.xml"), "<property type=\"custom\" title=\"Second\"/>");
    };
    reading.generator.setDelegate(&delegate);
    auto slice = reading.generator.createSlice(&reading.error);
    QVERIFY2(slice, qPrintable(reading.error.text()));
    // The last "First" is the point here: the file already said "Second" when this element was
    // reached, so the content parsed earlier was used again.
    QCOMPARE(propertyTitles(*slice), QStringList({ "First", "Frame", "First" }));

    // The next reading reads the files anew.
    slice = reading.generator.createSlice(&reading.error);
    QVERIFY2(slice, qPrintable(reading.error.text()));
    QCOMPARE(propertyTitles(*slice), QStringList({ "Second", "Frame", "Second" }));
}

// A node follows its visibleKeyPath from the moment it is set; the transformer must be in
// place by then, or the first answer is read untransformed.
void DeclarativeInspectorGeneratorTest::visibilityTransformerComesBeforeItsKeyPath()
{
    Reading reading({ { QStringLiteral("root.xml"),
        "<slice visibleKeyPath=\"flag\" visibleValueTransformer=\"NSNegateBoolean\"/>" } });
    // Set before the reading, so the very first answer matters: true is negated to false and the
    // slice starts hidden. Read without the transformer, true would make it visible.
    reading.owner.setFlag(true);
    const auto slice = reading.generator.createSlice(&reading.error);
    QVERIFY2(slice, qPrintable(reading.error.text()));
    QVERIFY(!slice->isVisible());
    // Changes the owner only and touches neither slice nor generator, which shows that the slice
    // goes on following the key path after it is built.
    reading.owner.setFlag(false);
    QVERIFY(slice->isVisible());
}

void DeclarativeInspectorGeneratorTest::bytesReadAreBounded()
{
    // Distinct files, each within the bound of one file, more than a reading may read together.
    const qint64 fileSize = PZDescriptionElement::MaximumFileSize - 1024;
    // The division rounds down, so one more file is needed to pass the bound. With a bound of 10
    // and files of 3, for example, 10 / 3 + 1 gives 4 files and 12 in all.
    const int fileCount = int(PZDeclarativeInspectorGenerator::MaximumBytesRead / fileSize) + 1;
    Files files;
    QByteArray sections;
    for (int i = 0; i < fileCount; ++i) {
        const QString name = QStringLiteral("s%1.xml").arg(i);
        sections += QStringLiteral("<section file=\"%1\"/>").arg(name).toUtf8();
        // The markup adds 16 bytes before the filling and 3 after it, so a file has fileSize - 21
        // bytes. The element that includes it takes at least 24 bytes in root.xml, so the files
        // and root.xml together still exceed the bound.
        files.insert(name, "<section title=\"" + QByteArray(fileSize - 40, 'x') + "\"/>");
    }
    files.insert(QStringLiteral("root.xml"), "<slice>" + sections + "</slice>");
    Reading reading(files);
    QVERIFY(!reading.generator.createSlice(&reading.error));
    QCOMPARE(reading.error.message(),
        QStringLiteral("The description and the files it includes are too large"));

    // The same file included as often is read once.
    Files repeated;
    repeated.insert(
        QStringLiteral("s.xml"), "<section title=\"" + QByteArray(fileSize - 40, 'x') + "\"/>");
    // Four times as many includes as above, but of a single file. Counted at each include they
    // would pass the bound several times over, so success shows that the bytes of a file count
    // once per reading.
    repeated.insert(QStringLiteral("root.xml"),
        "<slice>" + QByteArray("<section file=\"s.xml\"/>").repeated(fileCount * 4) + "</slice>");
    Reading once(repeated);
    const auto slice = once.generator.createSlice(&once.error);
    QVERIFY2(slice, qPrintable(once.error.text()));
    QCOMPARE(slice->sections().size(), fileCount * 4);
}

void DeclarativeInspectorGeneratorTest::onlyRegularFilesAreRead_data()
{
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("a FIFO") << false;
    QTest::newRow("a link to a FIFO") << true;
}

// Opening a pipe to read can block until somebody writes, so the reading has to refuse anything
// but a regular file. A link must be judged by what it leads to.
void DeclarativeInspectorGeneratorTest::onlyRegularFilesAreRead()
{
    QFETCH(bool, throughLink);
    Reading reading({});
    const QByteArray fifo = QFile::encodeName(reading.bundle.path(QStringLiteral("pipe")));
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    const QString url = reading.bundle.path(QStringLiteral("root.xml"));
    // Either root.xml is a link and the pipe keeps its own name, or the pipe itself is renamed to
    // root.xml. The generator is given the same path in both rows.
    if (throughLink)
        QVERIFY(QFile::link(QFile::decodeName(fifo), url));
    else
        QVERIFY(QFile::rename(QFile::decodeName(fifo), url));
    // A writer that pairs with a blocking reader, so a reading that waited on the pipe ends
    // (with the wrong answer) instead of hanging the test.
    const QByteArray path = QFile::encodeName(url);
    // The lambda keeps its own copy of the path, as it runs on another thread.
    std::unique_ptr<QThread> writer(QThread::create([path] {
        // Blocks until a reader opens the pipe. Closing the descriptor right away gives that
        // reader an end of file instead of data.
        const int descriptor = ::open(path.constData(), O_WRONLY);
        if (descriptor >= 0)
            ::close(descriptor);
    }));
    writer->start();
    // The result is only stored here. A failed check at this point would return while the writer
    // may still be blocked, and destroying a QThread that is still running ends the process.
    const bool built = bool(reading.generator.createSlice(&reading.error));
    // Releases the writer when the reading never opened the pipe.
    const int release = ::open(path.constData(), O_RDONLY | O_NONBLOCK);
    // The reading end opened just above does not block. It has to stay open until the writer is
    // done: closed too early, it could leave a writer that had not yet reached its open call
    // waiting again.
    QVERIFY(writer->wait(QDeadlineTimer(60000)));
    if (release >= 0)
        ::close(release);
    QVERIFY(!built);
    // The message names the path the generator was given, in the second row the link and not the
    // pipe behind it.
    QCOMPARE(reading.error.message(),
        QStringLiteral("Unable to read file from URL %1: The file is not a regular file.")
            .arg(url));
}

void DeclarativeInspectorGeneratorTest::linksResolveInsideTheBundleOnly_data()
{
    QTest::addColumn<bool>("inside");
    QTest::newRow("link to a file inside") << true;
    QTest::newRow("link to a file outside") << false;
}

// The link lies inside the bundle in both rows and only its target moves, so the decision has to
// depend on the resolved path and not on the name written in the description.
void DeclarativeInspectorGeneratorTest::linksResolveInsideTheBundleOnly()
{
    QFETCH(bool, inside);
    Reading reading(
        { { QStringLiteral("root.xml"), "<slice><section file=\"linked.xml\"/></slice>" } });
    QTemporaryDir outside;
    // Opening a file to write does not create its folder, so the folder is made first.
    QVERIFY(reading.bundle.dir().mkdir(QStringLiteral("parts")));
    const QString target = inside ? reading.bundle.path(QStringLiteral("parts/real.xml"))
                                  : outside.filePath(QStringLiteral("real.xml"));
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<section title=\"Linked\"/>");
    // Flushes the content; otherwise the reading could meet an empty file.
    file.close();
    QVERIFY(QFile::link(target, reading.bundle.path(QStringLiteral("linked.xml"))));
    const auto slice = reading.generator.createSlice(&reading.error);
    QVERIFY2(slice, qPrintable(reading.error.text()));
    // An include that does not resolve leaves the element as written.
    QCOMPARE(slice->sections()[0]->title(), inside ? QStringLiteral("Linked") : QString());
}

// Goes the whole way from the description to the edited objects: a key path through the selection
// reads from and writes to the selected items alone.
void DeclarativeInspectorGeneratorTest::sampleSliceEditsBothSelectedObjects()
{
    Reading reading({ { QStringLiteral("root.xml"),
        "<slice><section title=\"Items\"><sliver title=\"State\">"
        "<property type=\"custom\" keyPath=\"items.selection.value\" actionSelector=\"didEdit:\""
        " actionName=\"Change State\"/>"
        "</sliver></section></slice>" } });
    EditedItem first(1), second(2), unselected(3);
    // The second argument holds indexes into the first, so items 0 and 1 are selected and the
    // third, with value 3, must stay as it is.
    reading.owner.setItems({ &first, &second, &unselected }, { 0, 1 });
    const auto slice = reading.generator.createSlice(&reading.error);
    QVERIFY2(slice, qPrintable(reading.error.text()));
    auto *sliver = qobject_cast<PZInspectorSliver *>(slice->sections()[0]->sliversAndChoosers()[0]);
    PZInspectorProperty *property = sliver->properties()[0];

    // The selected items hold 1 and 2. They do not agree, so the editor shows the marker for
    // multiple values instead of either number.
    QCOMPARE(property->reflectedValue(), platform::multipleValuesMarker());
    property->setReflectedValue(7);
    // Reports the edit as a user's change. After both calls the new value must be in both selected
    // items, while the owner's action has run once and not once per item.
    property->userDidChangeValue(nullptr);
    QCOMPARE(first.value(), QVariant(7));
    QCOMPARE(second.value(), QVariant(7));
    QCOMPARE(unselected.value(), QVariant(3));
    QCOMPARE(property->reflectedValue(), QVariant(7));
    QCOMPARE(reading.owner.actions, 1);
}

// Makes the same round trip with a real checkbox in a window, so the mixed state and the click go
// through the widget rather than through the property's methods.
void DeclarativeInspectorGeneratorTest::sampleCheckboxEditsBothSelectedObjects()
{
    Reading reading({ { QStringLiteral("root.xml"),
        "<slice><section title=\"Items\"><sliver title=\"State\">"
        "<property type=\"boolean\" title=\"On\" keyPath=\"items.selection.value\""
        " actionSelector=\"didEdit\" actionName=\"Change State\"/>"
        "</sliver></section></slice>" } });
    EditedItem first(false), second(true), unselected(false);
    reading.owner.setItems({ &first, &second, &unselected }, { 0, 1 });
    // Declared before the slice and so destroyed after it, which keeps the window there for as
    // long as the slice has its view inside.
    QWidget window;
    const auto slice = reading.generator.createSlice(&reading.error);
    QVERIFY2(slice, qPrintable(reading.error.text()));
    auto *sliver = qobject_cast<PZInspectorSliver *>(slice->sections()[0]->sliversAndChoosers()[0]);
    auto *editor = qobject_cast<PZInspectorBooleanProperty *>(sliver->properties().value(0));
    QVERIFY(editor);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(slice->view());
    window.show();
    // The view is put in place while events are handled, so this check runs the event loop and
    // repeats until it holds or the time is up.
    QTRY_VERIFY(editor->isViewInstalled());
    // One selected item is false and the other true, which the checkbox shows as partially
    // checked.
    QTRY_COMPARE(editor->checkbox()->checkState(), Qt::PartiallyChecked);

    // A click on the mixed state turns the box on, so both selected items become true, not each
    // the opposite of what it was.
    editor->checkbox()->click();
    QTRY_COMPARE(first.value(), QVariant(true));
    QCOMPARE(second.value(), QVariant(true));
    QCOMPARE(unselected.value(), QVariant(false));
    QCOMPARE(reading.owner.actions, 1);
    QTRY_COMPARE(editor->checkbox()->checkState(), Qt::Checked);
}

// Checks the installed description as plain configuration data, without building any editor, so a
// fault in the file shows apart from a fault in the editors.
void DeclarativeInspectorGeneratorTest::paragraphStyleDescriptionShips()
{
    const QString path = PZDeclarativeInspectorGenerator::resourcePath(
        QStringLiteral("PZParagraphStyle"), QStringLiteral("xml"));
    QVERIFY(!path.isEmpty());
    const PZInspectorConfiguration root = PZInspectorConfiguration::fromFile(path, QDir());
    QCOMPARE(root.name(), QStringLiteral("slice"));
    QStringList keys;
    for (const PZInspectorConfiguration &section :
        root.configurationsNamed(QStringLiteral("section")))
        for (const PZInspectorConfiguration &sliver :
            section.configurationsNamed(QStringLiteral("sliver")))
            for (const PZInspectorConfiguration &property :
                sliver.configurationsNamed(QStringLiteral("property"))) {
                keys.append(property.stringValueNamed(QStringLiteral("keyPath"), QString()));
                // Each editor has to report to the same action, or an edit made in it would not
                // reach the owner's handler.
                QCOMPARE(property.selectorValueNamed(QStringLiteral("actionSelector"), QString()),
                    QStringLiteral("valuesDidFinishChanging"));
            }
    // Both lists are sorted, so the arrangement of the file is free. Its content is not: a key
    // path that is missing, added or used twice makes the lists differ.
    keys.sort();
    QStringList expected { "firstLineHeadIndent", "headIndent", "tailIndent", "defaultTabInterval",
        "lineHeightMultiple", "maximumLineHeight", "minimumLineHeight", "lineSpacing",
        "paragraphSpacing", "paragraphSpacingBefore", "lineBreakMode", "hyphenationFactor",
        "tighteningFactorForTruncation", "headerLevel", "baseWritingDirection" };
    expected.sort();
    QCOMPARE(keys, expected);
}

namespace {

// The one editor that the property element builds, in a slice of its own.
struct PropertyReading
{
    explicit PropertyReading(const QByteArray &property)
        : reading({ { QStringLiteral("root.xml"),
            "<slice><section><sliver>\n" + property + "\n</sliver></section></slice>" } })
    {
        slice = reading.generator.createSlice(&reading.error);
        if (slice)
            editor
                = qobject_cast<PZInspectorSliver *>(slice->sections()[0]->sliversAndChoosers()[0])
                      ->properties()
                      .value(0);
    }

    // Declared first so that the slice is destroyed before the owner and the generator it came
    // from.
    Reading reading;
    std::unique_ptr<PZInspectorSlice> slice;
    // Borrowed from the slice and valid only as long as the slice lives.
    PZInspectorProperty *editor = nullptr;
};

} // namespace

// The map names Qt properties of the editor with their expected values; what is not named is not
// compared. An empty map checks the class alone.
void DeclarativeInspectorGeneratorTest::propertyAttributes_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QVariantMap>("expected");

    // Without a maximum attribute the limit is the largest float, widened to double, and not the
    // largest double.
    const float largestFloat = std::numeric_limits<float>::max();
    QTest::newRow("number without limits")
        << QByteArray("<property type=\"number\"/>") << "PZInspectorNumberProperty"
        << QVariantMap { { "minimum", 0.0 }, { "maximum", double(largestFloat) },
               { "increment", 1.0 }, { "nilValueControlIsOffWhenNil", true }, { "formatStyle", 0 },
               { "sliderType", 0 } };
    // "Decimal" and "LINEAR" are accepted in any case and give format style 1 and slider type 2.
    // Both are 0 when the attributes are absent, as the row before shows.
    QTest::newRow("number, keywords in any case")
        << QByteArray("<property type=\"number\" minimum=\"-5\" maximum=\"10.5\" increment=\"0.5\""
                      " formatStyle=\"Decimal\" slider=\"LINEAR\""
                      " nilValueControlIsOffWhenNil=\"no\"/>")
        << "PZInspectorNumberProperty"
        << QVariantMap { { "minimum", -5.0 }, { "maximum", 10.5 }, { "increment", 0.5 },
               { "nilValueControlIsOffWhenNil", false }, { "formatStyle", 1 },
               { "sliderType", 2 } };
    QTest::newRow("number, circular slider")
        << QByteArray("<property type=\"number\" slider=\"Circular\"/>")
        << "PZInspectorNumberProperty" << QVariantMap { { "sliderType", 1 } };
    QTest::newRow("boolean bits in hexadecimal")
        << QByteArray("<property type=\"boolean\" bits=\"0x10\"/>") << "PZInspectorBooleanProperty"
        << QVariantMap { { "bits", quint64(16) } };
    // The prefix may be written 0x or 0X; both give 16 here, as does the plain decimal 16 in the
    // next row.
    QTest::newRow("boolean bits, upper-case prefix")
        << QByteArray("<property type=\"boolean\" bits=\"0X10\"/>") << "PZInspectorBooleanProperty"
        << QVariantMap { { "bits", quint64(16) } };
    QTest::newRow("boolean bits in decimal")
        << QByteArray("<property type=\"boolean\" bits=\"16\"/>") << "PZInspectorBooleanProperty"
        << QVariantMap { { "bits", quint64(16) } };
    // The bits are unsigned, so -1 turns into a value with all 64 bits set.
    QTest::newRow("boolean bits of minus one")
        << QByteArray("<property type=\"boolean\" bits=\"-1\"/>") << "PZInspectorBooleanProperty"
        << QVariantMap { { "bits", std::numeric_limits<quint64>::max() } };
    // Without the attribute the property holds an invalid variant, which is different from a mask
    // of 0.
    QTest::newRow("boolean without bits")
        << QByteArray("<property type=\"boolean\"/>") << "PZInspectorBooleanProperty"
        << QVariantMap { { "bits", QVariant() } };
    QTest::newRow("plain string") << QByteArray(
        "<property type=\"string\" editable=\"no\" placeholder=\"None\""
        " allowsNilValues=\"yes\"/>")
                                  << "PZInspectorStringProperty"
                                  << QVariantMap { { "editable", false }, { "placeholder", "None" },
                                         { "allowsNilValues", true } };
    QTest::newRow("action without menu") << QByteArray("<property type=\"action\"/>")
                                         << "PZInspectorActionProperty" << QVariantMap {};
    // The same type leads to two classes: the presence of menuItemsKeyPath turns an action into
    // one with a menu.
    QTest::newRow("action with menu")
        << QByteArray("<property type=\"action\" menuItemsKeyPath=\"flag\"/>")
        << "PZInspectorMenuActionProperty" << QVariantMap { { "menuItemsKeyPath", "flag" } };
    QTest::newRow("pop-up enumeration") << QByteArray("<property type=\"enumeration\"/>")
                                        << "PZInspectorTextEnumerationProperty" << QVariantMap {};
    // Here the style attribute decides on the class. Without it the enumeration is a pop-up, as in
    // the row before.
    QTest::newRow("segmented enumeration")
        << QByteArray("<property type=\"enumeration\" style=\"segmented\"/>")
        << "PZInspectorImageEnumerationProperty" << QVariantMap {};
    QTest::newRow("date") << QByteArray("<property type=\"date\"/>") << "PZInspectorDateProperty"
                          << QVariantMap {};
    QTest::newRow("colour") << QByteArray("<property type=\"color\"/>")
                            << "PZInspectorColorProperty" << QVariantMap {};
    QTest::newRow("resource") << QByteArray(
        "<property type=\"resource\" resourcesKeyPath=\"imageResources\"/>")
                              << "PZInspectorResourceProperty"
                              << QVariantMap { { "resourcesKeyPath", "imageResources" } };
}

void DeclarativeInspectorGeneratorTest::propertyAttributes()
{
    QFETCH(QByteArray, element);
    QFETCH(QString, className);
    QFETCH(QVariantMap, expected);
    PropertyReading property(element);
    QVERIFY2(property.editor, qPrintable(property.reading.error.text()));
    // Compares the exact class name, so an editor of a base class or a subclass does not pass.
    QCOMPARE(QString::fromLatin1(property.editor->metaObject()->className()), className);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QVariant actual = property.editor->property(it.key().toLatin1().constData());
        // Variants can hold one number in different types, a float or an enumeration against a
        // double or an int, so equal numbers are accepted too. Both sides must be valid for that,
        // because an invalid variant converts to 0 and would otherwise match a real zero.
        QVERIFY2(actual == it.value()
                || (actual.isValid() && it.value().isValid()
                    && actual.toDouble() == it.value().toDouble()),
            qPrintable(QStringLiteral("%1: %2").arg(it.key(), actual.toString())));
    }
}

void DeclarativeInspectorGeneratorTest::propertyFaults_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("message");
    // The message says "percent" although the element says "Percent": format styles are put into
    // lower case before they are looked up. The slider in the next row behaves the same.
    QTest::newRow("format style") << QByteArray(
        "<property type=\"number\" formatStyle=\"Percent\"/>")
                                  << "Unsupported format style: percent";
    QTest::newRow("slider") << QByteArray("<property type=\"number\" slider=\"Round\"/>")
                            << "Unsupported value: round";
    // Enumeration styles are compared as written, so the message keeps the capital letter.
    QTest::newRow("enumeration style, case counts")
        << QByteArray("<property type=\"enumeration\" style=\"Popup\"/>")
        << "Unsupported style: Popup";
    // The unknown image belongs to an option two levels below the property, and still the whole
    // reading fails.
    QTest::newRow("option image") << QByteArray(
        "<property type=\"enumeration\"><option-group>"
        "<option image=\"NoSuchImage\"/></option-group></property>")
                                  << "Missing image with name NoSuchImage";
    QTest::newRow("type, case counts")
        << QByteArray("<property type=\"Boolean\"/>") << "Type not suppored: Boolean";
    QTest::newRow("colour list") << QByteArray("<property type=\"color\" colorList=\"Pastels\"/>")
                                 << "No color list found with name Pastels";
    // Only one number follows the name of the colour space, and the count of components is checked
    // before a colour is made.
    QTest::newRow("bad default colour")
        << QByteArray("<property type=\"color\" defaultColor=\"NSCalibratedWhiteColorSpace 1\"/>")
        << "Unexpected count of color components";
}

void DeclarativeInspectorGeneratorTest::propertyFaults()
{
    QFETCH(QByteArray, element);
    QFETCH(QString, message);
    PropertyReading property(element);
    QVERIFY(!property.slice);
    QCOMPARE(property.reading.error.message(), message);
    QCOMPARE(property.reading.error.line(), qint64(2));
}

// Compares an enumeration that says nothing with one that fills in everything, including a group
// without any content.
void DeclarativeInspectorGeneratorTest::enumerationOptionGroups()
{
    PropertyReading none("<property type=\"enumeration\"/>");
    auto *plain = qobject_cast<PZInspectorEnumerationProperty *>(none.editor);
    QVERIFY(plain);
    QVERIFY(plain->optionGroups().isEmpty());
    // The mask is optional: absent means no value at all, which is not the same as a mask of 0.
    QVERIFY(!plain->bitMask());

    PropertyReading full("<property type=\"enumeration\" bitMask=\"0x30\""
                         " enumeratedValuesKeyPath=\"a\" enumeratedDisplayValuesKeyPath=\"b\">"
                         "<option-group/>"
                         "<option-group enumeratedValuesKeyPath=\"c\""
                         " enumeratedDisplayValuesKeyPath=\"d\">"
                         "<option title=\"One\" value=\"1\"/>"
                         "<option title=\"Two\" value=\"0x2\" hidden=\"yes\" enabled=\"no\"/>"
                         "<other/>"
                         "</option-group></property>");
    auto *editor = qobject_cast<PZInspectorEnumerationProperty *>(full.editor);
    QVERIFY2(editor, qPrintable(full.reading.error.text()));
    QCOMPARE(editor->bitMask(), std::optional<quint64>(0x30));
    QCOMPARE(editor->enumeratedValuesKeyPath(), QStringLiteral("a"));
    QCOMPARE(editor->enumeratedDisplayValuesKeyPath(), QStringLiteral("b"));
    const QList<PZOptionGroup *> groups = editor->optionGroups();
    // The empty group counts and keeps its place, so the filled one is at index 1.
    QCOMPARE(groups.size(), 2);
    QVERIFY(groups[0]->options().isEmpty());
    // The editor has the key path "a", yet a group without one stays empty; groups do not take
    // over the key paths of the editor.
    QVERIFY(groups[0]->enumeratedValuesKeyPath().isEmpty());
    QCOMPARE(groups[1]->enumeratedValuesKeyPath(), QStringLiteral("c"));
    QCOMPARE(groups[1]->enumeratedDisplayValuesKeyPath(), QStringLiteral("d"));
    const QList<PZOption> options = groups[1]->options();
    // The element named other in the group is passed over, leaving the two options. As in a
    // choice, "0x2" is read as 2, and an option is shown and enabled unless it says otherwise.
    QCOMPARE(options.size(), 2);
    QCOMPARE(options[0].title(), QStringLiteral("One"));
    QCOMPARE(options[0].value(), QVariant(qint64(1)));
    QVERIFY(!options[0].isHidden() && options[0].isEnabled());
    QCOMPARE(options[1].value(), QVariant(qint64(2)));
    QVERIFY(options[1].isHidden() && !options[1].isEnabled());
}

// Builds real editors from the shipped description, where the earlier test only looked at its
// data. No bundle folder is set.
void DeclarativeInspectorGeneratorTest::paragraphStyleDescriptionBuilds()
{
    EditedOwner owner;
    PZDeclarativeInspectorGenerator generator;
    generator.setUrl(PZDeclarativeInspectorGenerator::resourcePath(
        QStringLiteral("PZParagraphStyle"), QStringLiteral("xml")));
    generator.setOwner(&owner);
    PZDescriptionError error;
    const auto slice = generator.createSlice(&error);
    QVERIFY2(slice, qPrintable(error.text()));
    int editors = 0;
    // The cast to a sliver is used unchecked, so each row of this description has to be a sliver;
    // a chooser among them would give a null pointer.
    for (PZInspectorSection *section : slice->sections())
        for (PZInspectorNode *row : section->sliversAndChoosers())
            for (PZInspectorProperty *property :
                qobject_cast<PZInspectorSliver *>(row)->properties()) {
                ++editors;
                QVERIFY(qobject_cast<PZInspectorNumberProperty *>(property)
                    || qobject_cast<PZInspectorEnumerationProperty *>(property));
                QCOMPARE(property->owner(), &owner);
                QCOMPARE(property->actionSelector(), QStringLiteral("valuesDidFinishChanging"));
            }
    // Matches the fifteen key paths expected in paragraphStyleDescriptionShips. An editor added to
    // the description changes both places.
    QCOMPARE(editors, 15);
}

// An image name may be looked up in the icon theme, and a theme follows a name containing "../"
// out of its folder. Such a name, or an absolute path, must end as a missing image instead of
// loading the file.
void DeclarativeInspectorGeneratorTest::imageNamesReachNoFileThroughTheIconTheme()
{
    // An icon theme whose folder lies below a picture that no description may name.
    QTemporaryDir place;
    QVERIFY(place.isValid());
    const QDir root(place.path());
    // The depth matters: from themes/probe/apps three steps up lead to the temporary folder, where
    // the picture is saved.
    QVERIFY(root.mkpath(QStringLiteral("themes/probe/apps")));
    QFile index(root.filePath(QStringLiteral("themes/probe/index.theme")));
    QVERIFY(index.open(QIODevice::WriteOnly));
    // The Directories entry has to match the folder apps made above. Scalable with sizes from 1 to
    // 512 lets the theme offer the folder for nearly any size asked for.
    index.write("[Icon Theme]\nName=probe\nDirectories=apps\n\n"
                "[apps]\nSize=16\nType=Scalable\nMinSize=1\nMaxSize=512\n");
    index.close();
    QImage picture(4, 4, QImage::Format_ARGB32);
    // A new QImage has undefined pixels until it is filled.
    picture.fill(Qt::red);
    QVERIFY(picture.save(root.filePath(QStringLiteral("secret.png"))));
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    // Search paths and theme name are global to the application, and a failed check returns early.
    // The guard puts both back on each way out, so later tests do not run with the probe theme.
    auto restore = qScopeGuard([&] {
        QIcon::setThemeSearchPaths(searchPaths);
        QIcon::setThemeName(themeName);
    });
    QIcon::setThemeSearchPaths({ root.filePath(QStringLiteral("themes")) });
    QIcon::setThemeName(QStringLiteral("probe"));
    const QString escape = QStringLiteral("../../../secret");
    // The theme alone follows the name out of its folder to the picture.
    QVERIFY(QIcon::hasThemeIcon(escape));

    // Tries the relative way out and the absolute path, both without the ending .png, since a
    // theme lookup adds the ending itself.
    for (const QString &name : { escape, root.filePath(QStringLiteral("secret")) }) {
        Reading reading({ { QStringLiteral("root.xml"),
            QStringLiteral("<pane image=\"%1\"><inspector><slice/></inspector></pane>")
                .arg(name)
                .toUtf8() } });
        QVERIFY(!reading.generator.createPane(&reading.error));
        // The same fault as for a name that exists nowhere, so the answer does not tell whether
        // there is such a file.
        QCOMPARE(reading.error.message(), QStringLiteral("Missing image with name %1").arg(name));
    }
}

} // namespace

// Supplies main with the application object that the checkbox test needs for its window. The moc
// file included after it defines the meta-objects of the Q_OBJECT classes above and so has to
// follow their definitions.
QTEST_MAIN(DeclarativeInspectorGeneratorTest)
#include "tst_declarativeinspectorgenerator.moc"
