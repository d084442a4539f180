/*
 * Reads short XML texts through PZDescriptionElement and checks what PZInspectorConfiguration
 * makes of their attributes, child elements and file names, and how faults are reported. The
 * helpers put the text in a buffer, parse it and either build a configuration on the tree or turn
 * a thrown PZDescriptionError into a returned one, whose message, file and line can then be
 * compared. A default-constructed error means that nothing was thrown. Tests of converted values
 * pass a default that differs from the expected result, so falling back to it cannot look like a
 * successful read.
 */
#include "inspector/descriptionerror.h"
#include "inspector/inspectorconfiguration.h"
#include "objectmodel/valuetransformer.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

namespace {

// One element with the given attributes, read through the same parser as a file.
PZInspectorConfiguration elementWith(const QString &attributes, const QDir &bundle = QDir())
{
    // The attributes go into the markup as they are, so a caller has to escape characters that XML
    // reserves.
    QByteArray xml = QStringLiteral("<property %1/>").arg(attributes).toUtf8();
    QBuffer buffer(&xml);
    buffer.open(QIODevice::ReadOnly);
    auto tree = PZDescriptionElement::read(buffer, QStringLiteral("test.xml"));
    // Taken before the move: within one call the order of evaluation is not fixed, and tree could
    // already be empty when get() runs. Moving the owner leaves the element itself where it is, so
    // the pointer stays valid in the configuration.
    const PZDescriptionElement *root = tree.get();
    return PZInspectorConfiguration(std::move(tree), root, bundle);
}

// Parses the bytes under the name "broken.xml", which the expected messages contain, and hands
// back the error. If the text is read without a fault, the empty error returned makes
// QVERIFY(error) or the comparison of messages fail.
PZDescriptionError readFailure(const QByteArray &xml)
{
    QByteArray data = xml;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    try {
        PZDescriptionElement::read(buffer, QStringLiteral("broken.xml"));
    } catch (const PZDescriptionError &error) {
        return error;
    }
    return {};
}

// Does the same for any piece of work. The first throw ends the work, and an exception of another
// type is not caught here.
PZDescriptionError failureOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const PZDescriptionError &error) {
        return error;
    }
    return {};
}

class InspectorConfigurationTest : public QObject
{
    Q_OBJECT

private slots:
    void booleanText_data();
    void booleanText();
    void integerText_data();
    void integerText();
    void doubleText_data();
    void doubleText();
    void absentAttributesGiveTheDefault();
    void presentEmptyAttributesIgnoreTheDefault();
    void selectorIsTheFirstKeyword();
    void attributeFaultsNameTheElementLine_data();
    void attributeFaultsNameTheElementLine();
    void childElementsSkipTextAndComments();
    void resourceNamesStayInsideTheBundle_data();
    void resourceNamesStayInsideTheBundle();
    void malformedFilesAreReportedWithTheirLine_data();
    void malformedFilesAreReportedWithTheirLine();
    void boundsStopHostileFiles();
    void missingFileIsReported();
};

void InspectorConfigurationTest::booleanText_data()
{
    // The first character that counts decides: y or t in either case, or a digit from 1 to 9,
    // gives true. The rest of the text is not looked at, and other beginnings give false.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("value");
    QTest::newRow("yes") << "yes" << true;
    QTest::newRow("YES") << "YES" << true;
    QTest::newRow("true") << "true" << true;
    QTest::newRow("T") << "T" << true;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("9") << "9" << true;
    // Blanks, one sign and zeros are passed over, so the 7 decides.
    QTest::newRow("leading space, sign and zeros") << "  +0007" << true;
    QTest::newRow("rest ignored") << "yolo" << true;
    QTest::newRow("no") << "no" << false;
    QTest::newRow("false") << "false" << false;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("-0") << "-0" << false;
    QTest::newRow("empty") << "" << false;
    // Only one sign is passed over. The second one stops the reading before the 1 is reached.
    QTest::newRow("two signs") << "+-1" << false;
    QTest::newRow("on") << "on" << false;
}

void InspectorConfigurationTest::booleanText()
{
    QFETCH(QString, text);
    QFETCH(bool, value);
    const PZInspectorConfiguration configuration
        = elementWith(QStringLiteral("enabled=\"%1\"").arg(text));
    // The default is the opposite of the expected value, so a lookup that wrongly fell back to it
    // would fail in each row.
    QCOMPARE(configuration.booleanValueNamed(QStringLiteral("enabled"), !value), value);
}

void InspectorConfigurationTest::integerText_data()
{
    QTest::addColumn<QString>("text");
    // The two columns are the signed and the unsigned reading of the same 64 bits, which is why -1
    // pairs with the largest unsigned number.
    QTest::addColumn<qint64>("signedValue");
    QTest::addColumn<quint64>("unsignedValue");
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    QTest::newRow("decimal") << "31" << qint64(31) << quint64(31);
    QTest::newRow("hex lower prefix") << "0x1F" << qint64(31) << quint64(31);
    QTest::newRow("hex upper prefix") << "0X1f" << qint64(31) << quint64(31);
    // Reading ends at the first character that is not a hex digit, so 0x10 is left, which is 16.
    QTest::newRow("hex stops at non-digit") << "0x10zz" << qint64(16) << quint64(16);
    QTest::newRow("minus one") << "-1" << qint64(-1) << std::numeric_limits<quint64>::max();
    // Hex text may use the top bit: the same bits are the smallest signed number and
    // 9223372036854775808 unsigned.
    QTest::newRow("top bit in hex")
        << "0x8000000000000000" << min << quint64(0x8000000000000000ULL);
    // A hex number too large for 64 bits ends with all bits set, which reads as -1 or as the
    // largest unsigned number.
    QTest::newRow("hex beyond 64 bits")
        << "0x1FFFFFFFFFFFFFFFF" << qint64(-1) << std::numeric_limits<quint64>::max();
    // Decimal text is held to the signed range even when the unsigned value is asked for, so both
    // give 9223372036854775807 and not the unsigned maximum.
    QTest::newRow("decimal clamped high") << "99999999999999999999" << max << quint64(max);
    // Clamped to the smallest signed number, whose bits read as 9223372036854775808 without a
    // sign.
    QTest::newRow("decimal clamped low") << "-99999999999999999999" << min << quint64(min);
    QTest::newRow("largest negative exactly") << "-9223372036854775808" << min << quint64(min);
    QTest::newRow("space and sign") << "  +42" << qint64(42) << quint64(42);
    QTest::newRow("stops at non-digit") << "12px" << qint64(12) << quint64(12);
    QTest::newRow("no digits") << "abc" << qint64(0) << quint64(0);
    QTest::newRow("empty") << "" << qint64(0) << quint64(0);
    // The hex prefix counts only at the very start. After a blank the text is read as decimal,
    // which takes the 0 and stops at the x.
    QTest::newRow("space before hex prefix reads decimal") << " 0x10" << qint64(0) << quint64(0);
}

void InspectorConfigurationTest::integerText()
{
    QFETCH(QString, text);
    QFETCH(qint64, signedValue);
    QFETCH(quint64, unsignedValue);
    const PZInspectorConfiguration configuration
        = elementWith(QStringLiteral("value=\"%1\"").arg(text));
    QCOMPARE(configuration.integerValueNamed(QStringLiteral("value"), 7), signedValue);
    QCOMPARE(configuration.unsignedIntegerValueNamed(QStringLiteral("value"), 7), unsignedValue);
}

void InspectorConfigurationTest::doubleText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << "3" << 3.0;
    QTest::newRow("fraction") << "-2.5" << -2.5;
    QTest::newRow("exponent") << "1.5e3" << 1500.0;
    // Leading blanks are skipped and the longest beginning that forms a number is used, so the
    // unit after 0.25 does no harm.
    QTest::newRow("leading space, trailing text") << "  0.25pt" << 0.25;
    QTest::newRow("point first") << ".5" << 0.5;
    QTest::newRow("point last") << "5." << 5.0;
    // An e without digits after it is not part of the number, which therefore ends at the 2.
    QTest::newRow("exponent without digits") << "2e" << 2.0;
    QTest::newRow("largest float") << "3.4028234663852886e38" << 3.4028234663852886e38;
    // Text that is present but holds no number gives 0, not the default of 9 that the test passes.
    QTest::newRow("not a number") << "abc" << 0.0;
    QTest::newRow("point alone") << "." << 0.0;
    QTest::newRow("empty") << "" << 0.0;
}

void InspectorConfigurationTest::doubleText()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    const PZInspectorConfiguration configuration
        = elementWith(QStringLiteral("minimum=\"%1\"").arg(text));
    QCOMPARE(configuration.doubleValueNamed(QStringLiteral("minimum"), 9), value);
}

void InspectorConfigurationTest::absentAttributesGiveTheDefault()
{
    const PZInspectorConfiguration configuration = elementWith(QString());
    QCOMPARE(configuration.stringValueNamed(QStringLiteral("a"), QStringLiteral("d")),
        QStringLiteral("d"));
    // A null default has to come back null and not merely empty, so that a caller can tell a
    // missing title from an empty one.
    QVERIFY(configuration.localizedStringValueNamed(QStringLiteral("a"), QString()).isNull());
    QCOMPARE(
        configuration.localizedStringValueNamed(QStringLiteral("a"), QStringLiteral("No title")),
        QStringLiteral("No title"));
    QCOMPARE(configuration.booleanValueNamed(QStringLiteral("a"), true), true);
    QCOMPARE(configuration.integerValueNamed(QStringLiteral("a"), -3), qint64(-3));
    QCOMPARE(configuration.doubleValueNamed(QStringLiteral("a"), 1.5), 1.5);
    QCOMPARE(configuration.selectorValueNamed(QStringLiteral("a"), QStringLiteral("s")),
        QStringLiteral("s"));
    QVERIFY(!configuration.valueTransformerForAttributeNamed(QStringLiteral("a"), nullptr));
    // The default is returned as given. An absolute path like this one would be refused if it came
    // from the attribute.
    QCOMPARE(configuration.urlValueNamed(QStringLiteral("a"), QStringLiteral("/x")),
        QStringLiteral("/x"));
    QVERIFY(!configuration.hasValueNamed(QStringLiteral("a")));
}

void InspectorConfigurationTest::presentEmptyAttributesIgnoreTheDefault()
{
    const PZInspectorConfiguration configuration = elementWith(QStringLiteral("a=\"\""));
    QVERIFY(configuration.hasValueNamed(QStringLiteral("a")));
    const QString text = configuration.stringValueNamed(QStringLiteral("a"), QStringLiteral("d"));
    // Empty but not null is what sets a present attribute apart from a missing one.
    QVERIFY(!text.isNull());
    QVERIFY(text.isEmpty());
    QVERIFY(configuration.localizedStringValueNamed(QStringLiteral("a"), QStringLiteral("d"))
                .isEmpty());
    QCOMPARE(configuration.booleanValueNamed(QStringLiteral("a"), true), false);
    // Empty text is converted like other text without digits and gives 0. The default of 5 is only
    // for a missing attribute.
    QCOMPARE(configuration.integerValueNamed(QStringLiteral("a"), 5), qint64(0));
    QVERIFY(configuration.urlValueNamed(QStringLiteral("a"), QStringLiteral("/x")).isEmpty());
}

void InspectorConfigurationTest::selectorIsTheFirstKeyword()
{
    const PZInspectorConfiguration configuration
        = elementWith(QStringLiteral("one=\"valuesDidFinishChanging\" two=\"takeValue:forKey:\""));
    QCOMPARE(configuration.selectorValueNamed(QStringLiteral("one"), QString()),
        QStringLiteral("valuesDidFinishChanging"));
    // Only the part before the first colon is kept. A selector without a colon, like the one
    // above, is kept whole.
    QCOMPARE(configuration.selectorValueNamed(QStringLiteral("two"), QString()),
        QStringLiteral("takeValue"));
}

void InspectorConfigurationTest::attributeFaultsNameTheElementLine_data()
{
    // The attribute is put into the element as raw XML, and the message is compared in full, so a
    // change of wording in the code must be made here too.
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("message");
    QTest::newRow("hex without digits") << "value=\"0xZZ\""
                                        << "Unabled to parse hex value: 0xZZ";
    QTest::newRow("prefix alone") << "value=\"0x\""
                                  << "Unabled to parse hex value: 0x";
    QTest::newRow("unknown transformer") << "valueTransformer=\"NoSuchTransformer\""
                                         << "Missing value transformer for name NoSuchTransformer";
    QTest::newRow("bad colour") << "defaultColor=\"Plum\""
                                << "Unsupported color space Plum";
}

void InspectorConfigurationTest::attributeFaultsNameTheElementLine()
{
    QFETCH(QString, attribute);
    QFETCH(QString, message);
    QByteArray xml
        = QStringLiteral("<sliver>\n\n  <property %1/>\n</sliver>").arg(attribute).toUtf8();
    QBuffer buffer(&xml);
    buffer.open(QIODevice::ReadOnly);
    auto tree = PZDescriptionElement::read(buffer, QStringLiteral("faults.xml"));
    // The parent configuration is a temporary that ends with this statement. The tree is passed
    // without a move, so the local variable still holds the elements that property refers to.
    const PZInspectorConfiguration property
        = PZInspectorConfiguration(tree, tree.get(), QDir()).configurations().first();
    // Each row sets just one of the three attributes. Lookups of the other two return their
    // defaults without throwing, so the error can only come from the attribute under test.
    const PZDescriptionError error = failureOf([&] {
        property.integerValueNamed(QStringLiteral("value"), 0);
        property.valueTransformerForAttributeNamed(QStringLiteral("valueTransformer"), nullptr);
        property.colorForValueNamed(QStringLiteral("defaultColor"), {});
    });
    QVERIFY(error);
    if (!message.isEmpty())
        QCOMPARE(error.message(), message);
    QCOMPARE(error.file(), QStringLiteral("faults.xml"));
    // The document has been parsed completely before the attribute is converted, so the element
    // must have kept its own line for the error to name it.
    QCOMPARE(error.line(), qint64(3));
}

void InspectorConfigurationTest::childElementsSkipTextAndComments()
{
    // Text, a comment and a processing instruction stand between the elements, so a walk over all
    // nodes would give extra entries.
    QByteArray xml("<section>text<!-- note --><sliver/><?pi x?>more<chooser/><sliver/></section>");
    QBuffer buffer(&xml);
    buffer.open(QIODevice::ReadOnly);
    auto tree = PZDescriptionElement::read(buffer, QStringLiteral("children.xml"));
    const PZInspectorConfiguration section(tree, tree.get(), QDir());
    QStringList names;
    for (const PZInspectorConfiguration &child : section.configurations())
        names.append(child.name());
    // Children keep the order of the document, and an element that occurs twice is listed twice.
    QCOMPARE(names, QStringList({ "sliver", "chooser", "sliver" }));
    QCOMPARE(section.configurationsNamed(QStringLiteral("sliver")).size(), 2);
    // Names are matched by case, so "Sliver" does not find "sliver".
    QVERIFY(section.configurationsNamed(QStringLiteral("Sliver")).isEmpty());
}

void InspectorConfigurationTest::resourceNamesStayInsideTheBundle_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::newRow("file in the bundle") << "inner.xml" << true;
    // A name has to be complete, as no extension is tried in addition.
    QTest::newRow("without its extension") << "inner" << false;
    QTest::newRow("unknown name") << "other.xml" << false;
    QTest::newRow("up and out") << "../outside.xml" << false;
    // Only files directly in the bundle are found. One in a folder below it is refused just like
    // one outside.
    QTest::newRow("into a folder") << "sub/deep.xml" << false;
    QTest::newRow("absolute path") << "/etc/hostname" << false;
    QTest::newRow("the bundle itself") << "." << false;
}

void InspectorConfigurationTest::resourceNamesStayInsideTheBundle()
{
    QFETCH(QString, name);
    QFETCH(bool, found);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QDir(root.path()).mkpath(QStringLiteral("bundle/sub"));
    // The files outside the bundle and in its subfolder really exist, so an empty result for them
    // is due to the name and not to a missing file.
    for (const QString &path : { QStringLiteral("bundle/inner.xml"),
             QStringLiteral("bundle/sub/deep.xml"), QStringLiteral("outside.xml") }) {
        // The file object ends with each pass of the loop, which closes it and writes out its
        // content before the lookup.
        QFile file(root.filePath(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<sliver/>");
    }
    const QDir bundle(root.filePath(QStringLiteral("bundle")));
    const PZInspectorConfiguration configuration
        = elementWith(QStringLiteral("file=\"%1\"").arg(name), bundle);
    const QString url = configuration.urlValueNamed(QStringLiteral("file"), QString());
    QCOMPARE(!url.isEmpty(), found);
    if (found)
        QCOMPARE(url, bundle.filePath(name));
}

void InspectorConfigurationTest::malformedFilesAreReportedWithTheirLine_data()
{
    QTest::addColumn<QByteArray>("xml");
    // An empty reason leaves the wording open. The test then asks only that some text follows the
    // prefix.
    QTest::addColumn<QString>("reason");
    QTest::addColumn<qint64>("line");
    QTest::newRow("mismatched end tag")
        << QByteArray("<slice>\n<section>\n</slice>") << QString() << qint64(3);
    QTest::newRow("unclosed root") << QByteArray("<slice>\n<section/>\n") << QString() << qint64(3);
    QTest::newRow("two roots") << QByteArray("<slice/>\n<slice/>") << QString() << qint64(2);
    QTest::newRow("undeclared entity")
        << QByteArray("<slice title=\"&boom;\"/>") << QString() << qint64(1);
    QTest::newRow("document type")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE slice [<!ENTITY a \"aaaa\">]>\n<slice/>")
        << QStringLiteral("Document type declarations are not supported.") << qint64(2);
    QTest::newRow("empty file") << QByteArray() << QString() << qint64(1);
}

void InspectorConfigurationTest::malformedFilesAreReportedWithTheirLine()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, reason);
    QFETCH(qint64, line);
    const PZDescriptionError error = readFailure(xml);
    QVERIFY(error);
    const QString prefix = QStringLiteral("Unable to read file from URL broken.xml: ");
    QVERIFY2(error.message().startsWith(prefix), qPrintable(error.message()));
    QVERIFY(error.message().size() > prefix.size());
    if (!reason.isEmpty())
        QCOMPARE(error.message(), prefix + reason);
    QCOMPARE(error.line(), line);
}

void InspectorConfigurationTest::boundsStopHostileFiles()
{
    QByteArray deep;
    // One start tag more than the limit, and none of them closed. The expected message shows that
    // the depth stops the reading before the missing end tags are noticed.
    for (int i = 0; i < PZDescriptionElement::MaximumDepth + 1; ++i)
        deep += "<a>";
    QCOMPARE(readFailure(deep).message(),
        QStringLiteral(
            "Unable to read file from URL broken.xml: The elements are nested too deeply."));

    QByteArray wide("<slice>");
    // The <slice> around them counts as well, so as many children as the limit allows make one
    // element too many.
    for (int i = 0; i < PZDescriptionElement::MaximumElementCount; ++i)
        wide += "<s/>";
    wide += "</slice>";
    QCOMPARE(readFailure(wide).message(),
        QStringLiteral("Unable to read file from URL broken.xml: The file has too many elements."));

    QByteArray large("<slice title=\"");
    // The attribute value alone fills the whole size allowed, and the markup around it goes beyond
    // that. With a single element, neither of the other two limits can be what stops the reading.
    large += QByteArray(PZDescriptionElement::MaximumFileSize, 'x');
    large += "\"/>";
    QCOMPARE(readFailure(large).message(),
        QStringLiteral("Unable to read file from URL broken.xml: The file is too large."));
}

void InspectorConfigurationTest::missingFileIsReported()
{
    const PZDescriptionError error = failureOf([] {
        PZInspectorConfiguration::fromFile(QStringLiteral("/nonexistent/none.xml"), QDir());
    });
    // Only the beginning is compared, as the reason why the file could not be opened is not fixed
    // here.
    QVERIFY(error.message().startsWith(
        QStringLiteral("Unable to read file from URL /nonexistent/none.xml: ")));
    // Nothing was parsed, so there is no line to name, and 0 says so.
    QCOMPARE(error.line(), qint64(0));
}

} // namespace

QTEST_MAIN(InspectorConfigurationTest)
#include "tst_inspectorconfiguration.moc"
