// Every key the companion writes, written to a live target in a process of its own, holding
// content that has broken writes (tests/support/writetarget): each component of its windows,
// each key its types can write, twice. What was read, written back, is taken, changes nothing
// in the target and fires none of its signals; a changed value reads back as written, or is
// refused with a message and changes nothing, and only where the table of expected refusals
// says the component cannot hold it. The keys are those the companion's own mapping can
// write, per type of the types table; one that no component of the target writes fails.
#include "companion/core/keys/propertymapping.h"
#include "companion/core/mapping/typescatalog.h"
#include "controlframes.h"
#include "fakeocellan.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "support/testkit/testpaths.h"
#include "support/testkit/testshard.h"
#include "wire/typesfactory.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace {

// One written key of one component: the type of its chain whose mapping writes it.
struct Row
{
    quint64 component = 0;
    // What its text reads as: a secure text field shows each character as a bullet.
    bool secure = false;
    // A layout places it.
    bool layoutManaged = false;
    QString name;
    QString type;
    QString key;
    // Its class as the companion names it ("QListWidget.column").
    QString className;
};

// A change of content that has broken writes, to one component of the target (by its name) and
// one key, with the value to write made from the one read.
struct ContentChange
{
    const char *title;
    const char *component;
    const char *key;
    QVariant (*change)(const QVariant &read);
    // The write must be taken: a refusal of it is the fault.
    bool mustBeTaken = false;
    // Signals of the component's object that must not fire (the application reacts to them).
    QStringList quietSignals = {};
};

QString described(const QVariant &value)
{
    return platform::describe(value, 400);
}

// Whether the value read back is the one written: a number a few units in its last place from
// the one written is the number the widget holds of it (0.14 + 1 is 1.1400000000000001, held
// as 1.14).
bool readsAsWritten(const QVariant &readBack, const QVariant &written)
{
    if (platform::isEqual(readBack, written))
        return true;
    if (!platform::isNumber(readBack) || !platform::isNumber(written))
        return false;
    return platform::nearlyEqual(platform::doubleValue(readBack), platform::doubleValue(written));
}

// The components' tree parents, from each entry's list of children.
QHash<quint64, quint64> treeParents(const QVariantMap &tree)
{
    QHash<quint64, quint64> parents;
    for (const QVariant &entry : tree) {
        const QVariantMap component = entry.toMap();
        const quint64 index = component.value(wire::key::index).toULongLong();
        for (const QVariant &child : component.value(wire::key::components).toList())
            parents.insert(child.toULongLong(), index);
    }
    return parents;
}

// A name that tells the component apart: its object name, or its class with its title under
// the name of its parent.
QString componentName(
    const QVariantMap &tree, const QHash<quint64, quint64> &parents, quint64 index)
{
    const QVariantMap component = tree.value(QString::number(index)).toMap();
    const QVariantMap properties = component.value(wire::key::properties).toMap();
    const QString identifier = properties.value(QStringLiteral("identifier")).toString();
    if (!identifier.isEmpty())
        return identifier;
    QString own = component.value(wire::key::className).toString();
    for (const char *titleKey : { "title", "label", "pzHeaderCellTitle" }) {
        // On one line, as a row's name.
        const QString title = properties.value(QString::fromLatin1(titleKey))
                                  .toString()
                                  .replace(u'\n', QStringLiteral("\\n"));
        if (!title.isEmpty()) {
            own += QStringLiteral(" \"%1\"").arg(title);
            break;
        }
    }
    if (!parents.contains(index))
        return own;
    return componentName(tree, parents, parents.value(index)) + u'/' + own;
}

// The type of the chain whose mapping answers the key, as the companion looks for it: the first
// whose table lists the key and whose mapping reads it.
QString answeringType(
    const QStringList &types, const QString &key, const companion::TypesCatalog &catalog)
{
    for (const QString &type : types) {
        if (catalog.propertyKeys(type).contains(key)
            && companion::properties::readableKeys(type).contains(key))
            return type;
    }
    return {};
}

// Every key each type of the table lets the companion write, as "type.key".
QStringList writtenKeys(const companion::TypesCatalog &catalog, const QVariantList &types)
{
    QStringList keys;
    for (const QVariant &entry : types) {
        const QString type = entry.toMap().value(wire::key::className).toString();
        for (const QString &key : companion::properties::writableKeys(type)) {
            if (catalog.propertyKeys(type).contains(key))
                keys.append(type + u'.' + key);
        }
    }
    return keys;
}

template <typename T> QVariant wrap(const T &value)
{
    return QVariant::fromValue(value);
}

// Keys of numbers that name one of a few choices, each with the choice to change to.
int otherChoice(const QString &key, int read)
{
    if (key == u"alignment" || key == u"pzHeaderCellAlignment")
        return read == 2 ? 0 : 2;
    if (key == u"tabViewType")
        return (read + 2) % 4;
    if (key == u"displayMode")
        return (read + 1) % 4;
    if (key == u"imagePosition" || key == u"datePickerStyle")
        return read == 0 ? (key == u"imagePosition" ? 1 : 2) : 0;
    if (key == u"borderType")
        return (read + 1) % 3;
    // A grid of both lines, or none.
    if (key == u"gridStyleMask")
        return read == 0 ? 3 : 0;
    // A bezel or none, the borders every text field can have.
    if (key == u"pzTextBorderType")
        return read == 0 ? 2 : 0;
    if (key == u"pzLineBreakMode" || key == u"lineBreakMode")
        return read == 0 ? 2 : 0;
    if (key == u"tickMarkPosition" || key == u"state" || key == u"pzVisible" || key == u"pzVertical"
        || key.endsWith(u"LayoutDirection") || key == u"baseWritingDirection")
        return read == 0 ? 1 : 0;
    return read + 1;
}

// A value of the same kind that differs from the one read and that the key can hold.
QVariant changedValue(const QString &key, const QVariant &read, const QVariantMap &properties)
{
    // A bound that is not set is given the one the component offers, as the inspector's
    // checkbox does.
    if (platform::isNullObject(read) && key.startsWith(u"pz"))
        return properties.value(QStringLiteral("pzDefault") + key.mid(2));
    if (read.typeId() == QMetaType::Bool)
        return !read.toBool();
    if (read.typeId() == QMetaType::QString) {
        if (key == wire::property::imageNamed)
            return read.toString() == u"trip-copy" ? QStringLiteral("trip-cut")
                                                   : QStringLiteral("trip-copy");
        return read.toString() + QStringLiteral(" Changed");
    }
    if (read.typeId() == QMetaType::QVariantList)
        return read.toList() + QVariantList { QStringLiteral("Added") };
    if (read.typeId() == qMetaTypeId<platform::Color>()) {
        const QColor color = read.value<platform::Color>().toQColor();
        return wrap(platform::Color::fromQColor(QColor(255 - color.red(), color.green() / 2, 77)));
    }
    if (read.typeId() == qMetaTypeId<platform::Font>()) {
        auto font = read.value<platform::Font>();
        font.size += 1;
        return wrap(font);
    }
    if (read.typeId() == qMetaTypeId<platform::Rect>()) {
        auto rect = read.value<platform::Rect>();
        rect.origin.x += 3;
        rect.size.width = std::max(rect.size.width - 2, 1.0);
        return wrap(rect);
    }
    if (read.typeId() == qMetaTypeId<platform::Size>()) {
        auto size = read.value<platform::Size>();
        size.width += size.width > 10'000 ? -1 : 1;
        return wrap(size);
    }
    if (read.typeId() == qMetaTypeId<platform::Date>()) {
        auto date = read.value<platform::Date>();
        date.timeIntervalSinceReferenceDate += key == u"pzMinDate" ? -86'400 : 86'400;
        return wrap(date);
    }
    if (read.typeId() == qMetaTypeId<platform::AttributedString>()) {
        auto string = read.value<platform::AttributedString>();
        string.string += QStringLiteral(" more");
        if (string.runs.isEmpty())
            string.runs.append(platform::AttributedString::Run {});
        string.runs.last().length += 5;
        return wrap(string);
    }
    if (platform::isNumber(read)) {
        const double number = platform::doubleValue(read);
        if (key == u"pzCurrentTabViewItemIndex")
            return (int(number) + 1)
                % std::max(1, properties.value(QStringLiteral("pzNumberOfTabViewItems")).toInt());
        if (key == u"pzOutlineTableColumnIndex")
            return (int(number) + 1)
                % std::max(1, properties.value(QStringLiteral("pzNumberOfTableColumns")).toInt());
        if (key == u"minValue")
            return number - 1;
        if (key == u"doubleValue" || key == u"maxValue" || key == u"increment")
            return number + 1;
        return otherChoice(key, int(number));
    }
    return {};
}

// The inspector's stepper steps a number by adding its increment to it: the spin box's 0.14 and
// 1 make 1.1400000000000001.
QVariant steppedUpOnce(const QVariant &read)
{
    return platform::doubleValue(read) + 1.0;
}

// A range as wide as the application's ruler cannot grow the window by, with more tick marks
// than a slider may paint at its interval.
QVariant rangePastTheWindow(const QVariant &)
{
    return 20'000.0;
}

// A view the application made larger than a write may make one, one unit wider.
QVariant oneUnitWider(const QVariant &read)
{
    auto rect = read.value<platform::Rect>();
    rect.size.width += 1;
    return wrap(rect);
}

// An item added after the current one, which stays current.
QVariant itemAdded(const QVariant &read)
{
    return read.toList() + QVariantList { QStringLiteral("Huge") };
}

// "Above" joined to the first cell: a delete across the table's edge.
QVariant deletedAcrossTheTableEdge(const QVariant &read)
{
    auto string = read.value<platform::AttributedString>();
    const qsizetype edge = string.string.indexOf(u'\n');
    if (edge < 0 || string.runs.isEmpty())
        return {};
    string.string.remove(edge, 1);
    for (platform::AttributedString::Run &run : string.runs) {
        if (run.length > 0) {
            run.length -= 1;
            break;
        }
    }
    return wrap(string);
}

// A line break typed as a carriage return and a line feed in the middle of "Below".
QVariant typedCarriageReturn(const QVariant &read)
{
    auto string = read.value<platform::AttributedString>();
    const qsizetype at = string.string.lastIndexOf(QStringLiteral("Below"));
    if (at < 0 || string.runs.isEmpty())
        return {};
    string.string.insert(at + 2, QStringLiteral("\r\n"));
    string.runs.last().length += 2;
    return wrap(string);
}

// Text typed at the end of the paragraph with the hanging indent, in its run.
QVariant typedInTheHangingParagraph(const QVariant &read)
{
    auto string = read.value<platform::AttributedString>();
    const QString end = QStringLiteral("under its first.");
    const qsizetype at = string.string.indexOf(end);
    if (at < 0)
        return {};
    const qsizetype position = at + end.size();
    string.string.insert(position, QStringLiteral(" more"));
    qsizetype start = 0;
    for (platform::AttributedString::Run &run : string.runs) {
        if (position > start && position <= start + run.length) {
            run.length += 5;
            return wrap(string);
        }
        start += run.length;
    }
    return {};
}

// Another title.
QVariant retitled(const QVariant &read)
{
    return read.toString() + QStringLiteral(" Renamed");
}

// A title with a tab in it, where a menu would draw a shortcut.
QVariant tabbedTitle(const QVariant &read)
{
    return read.toString() + QStringLiteral("\tand more");
}

const ContentChange contentChanges[] = {
    { "two-decimal spin box stepped up once", "doubleSpin", "doubleValue", steppedUpOnce, true },
    { "slider range past its window, past its tick marks", "rangeSlider", "maxValue",
        rangePastTheWindow },
    { "view larger than a window may grow, one unit wider", "bigCanvas", "frame", oneUnitWider,
        true },
    { "item added to a combo box whose handlers react", "reactiveCombo", "pzObjectValues",
        itemAdded, true,
        { QStringLiteral("currentIndexChanged(int)"), QStringLiteral("currentTextChanged(QString)"),
            QStringLiteral("editTextChanged(QString)") } },
    { "delete across the edge of a table", "tableText", "pzAttributedString",
        deletedAcrossTheTableEdge },
    { "line break typed as a carriage return and a line feed", "tableText", "pzAttributedString",
        typedCarriageReturn },
    { "text typed in a paragraph with a hanging indent", "richText", "pzAttributedString",
        typedInTheHangingParagraph, true },
    { "column title of a model whose headers are fixed", "modelTree/QTreeView.column \"Name\"",
        "pzHeaderCellTitle", retitled },
    { "title with a tab of a menu item",
        "QApplication/QMenuBar/QAction \"First\"/QMenu \"First\"/QAction \"Nested\"/QMenu "
        "\"Nested\"/QAction \"Deep Item\"",
        "title", tabbedTitle },
    { "title of an action in its second menu",
        "QApplication/QMenuBar/QAction \"Second\"/QMenu \"Second\"/QAction \"Shared Item\"",
        "title", retitled, true },
};

// A changed value a component of the target cannot hold: the type whose mapping writes the
// key, the key, the component's class as the companion names it, and why. Any other refusal of
// a changed value is a fault: a key offered that cannot be written.
struct ExpectedRefusal
{
    const char *type;
    const char *key;
    const char *className;
    const char *reason;
};

const ExpectedRefusal expectedRefusals[] = {
    { "NSButton", "allowsMixedState", "QPushButton", "only a check box has a mixed state" },
    { "NSButton", "allowsMixedState", "QRadioButton", "only a check box has a mixed state" },
    { "NSButton", "allowsMixedState", "QToolButton", "only a check box has a mixed state" },
    { "NSButtonCell", "allowsMixedState", "QPushButton.cell",
        "only a check box has a mixed state" },
    { "NSButtonCell", "allowsMixedState", "QRadioButton.cell",
        "only a check box has a mixed state" },
    { "NSButtonCell", "allowsMixedState", "QToolButton.cell",
        "only a check box has a mixed state" },
    { "NSButton", "imagePosition", "QCheckBox",
        "only a tool button places its image; the others draw it before the title" },
    { "NSButton", "imagePosition", "QPushButton",
        "only a tool button places its image; the others draw it before the title" },
    { "NSButton", "imagePosition", "QRadioButton",
        "only a tool button places its image; the others draw it before the title" },
    { "NSButtonCell", "imagePosition", "QCheckBox.cell",
        "only a tool button places its image; the others draw it before the title" },
    { "NSButtonCell", "imagePosition", "QPushButton.cell",
        "only a tool button places its image; the others draw it before the title" },
    { "NSButtonCell", "imagePosition", "QRadioButton.cell",
        "only a tool button places its image; the others draw it before the title" },
    { "NSButton", "state", "QPushButton", "a button that cannot be checked stays off" },
    { "NSButton", "state", "QToolButton", "a button that cannot be checked stays off" },
    { "NSButtonCell", "state", "QPushButton.cell", "a button that cannot be checked stays off" },
    { "NSButtonCell", "state", "QToolButton.cell", "a button that cannot be checked stays off" },
    { "NSButton", "title", "QComboBox",
        "a pop-up's title is its chosen item's, and no item has the new one" },
    { "NSButtonCell", "title", "QComboBox.cell",
        "a pop-up's title is its chosen item's, and no item has the new one" },
    { "NSDatePicker", "pzMaxDate", "QDateTimeEdit", "a day after the last date a date edit holds" },
    { "NSDatePickerCell", "pzMaxDate", "QDateTimeEdit.cell",
        "a day after the last date a date edit holds" },
    { "NSMenuItem", "state", "QAction", "an action that cannot be checked stays unchecked" },
    { "NSMenuItem", "state", "QComboBox.item",
        "a pop-up keeps one row chosen: its chosen row cannot be turned off" },
    { "NSSlider", "numberOfTickMarks", "QDial", "a dial's notches follow its range and step" },
    { "NSSlider", "numberOfTickMarks", "QSlider",
        "a tick count the range cannot give at a whole interval" },
    { "NSSliderCell", "numberOfTickMarks", "QDial.cell",
        "a dial's notches follow its range and step" },
    { "NSSliderCell", "numberOfTickMarks", "QSlider.cell",
        "a tick count the range cannot give at a whole interval" },
    { "NSTableColumn", "hidden", "QListWidget.column", "a list view shows its one column always" },
    { "NSTableColumn", "pzHeaderCellTitle", "QListWidget.column", "a list view has no header" },
    { "NSTableColumn", "pzHeaderCellTitle", "QTreeView.column",
        "the application's model keeps its column titles" },
    { "NSTableColumn", "pzHeaderCellFont", "QTreeView.column",
        "the application's model keeps its column headers" },
    { "NSTableColumn", "pzHeaderCellAlignment", "QTreeView.column",
        "the application's model keeps its column headers" },
    { "NSTableColumn", "width", "QListWidget.column",
        "a list view's column is as wide as its viewport" },
    { "NSTableView", "allowsColumnReordering", "QListWidget", "a list view has no header" },
    { "NSTableView", "gridStyleMask", "QListWidget", "only a table view draws a grid" },
    { "NSTableView", "gridStyleMask", "QTreeView", "only a table view draws a grid" },
    { "NSTableView", "gridStyleMask", "QTreeWidget", "only a table view draws a grid" },
    { "NSTableView", "pzHasHeaderView", "QListWidget", "a list view has no header" },
    { "NSTextField", "drawsBackground", "QLineEdit", "a line edit always fills its background" },
    { "NSTextFieldCell", "drawsBackground", "QLineEdit.cell",
        "a line edit always fills its background" },
    { "NSTextField", "pzUsesSingleLineMode", "QComboBox", "a line edit shows one line always" },
    { "NSTextField", "pzUsesSingleLineMode", "QLineEdit", "a line edit shows one line always" },
    { "NSTextFieldCell", "pzUsesSingleLineMode", "QComboBox.cell",
        "a line edit shows one line always" },
    { "NSTextFieldCell", "pzUsesSingleLineMode", "QLineEdit.cell",
        "a line edit shows one line always" },
    { "NSTextView", "richText", "QPlainTextEdit", "a plain text edit holds no rich text" },
    { "NSView", "frame", "QDialog", "narrower than the dialog's layout allows" },
    { "NSView", "frame", "QLabel",
        "a scroll area's content keeps its place; a view past the size bound" },
    { "NSView", "hidden", "QToolButton", "a tool bar shows the button of each visible action" },
    { "NSWindow", "frame", "QDialog", "narrower than the dialog's layout allows" },
};

// Why the table expects the refusal, or nothing when it does not.
const char *expectedReason(const Row &row)
{
    for (const ExpectedRefusal &expected : expectedRefusals) {
        if (row.type == QLatin1StringView(expected.type)
            && row.key == QLatin1StringView(expected.key)
            && row.className == QLatin1StringView(expected.className))
            return expected.reason;
    }
    return nullptr;
}

class WriteRoundTripTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everyWrittenKeyHasARow();
    // First, on the target as it started: the rows after it may leave what a fault changed.
    void contentThatBrokeWritesChangesOnlyWhatWasAsked_data();
    void contentThatBrokeWritesChangesOnlyWhatWasAsked();
    void writingBackWhatWasReadChangesNothing_data();
    void writingBackWhatWasReadChangesNothing();
    void changedValueReadsBackOrIsRefused_data();
    void changedValueReadsBackOrIsRefused();

private:
    void addRows();
    struct RowRead
    {
        const Row &row;
        // The row's component's properties as read now, and its key's value among them.
        QVariantMap properties;
        QVariant value;
        // What went wrong instead: the target did not answer, or the component no longer reports
        // the key.
        QString fault;
    };
    // The row the test fetched, read.
    RowRead fetchedRow();
    // Writes the changed value, then the value read back; what went wrong, if anything: the
    // changed value reads back as written, or is refused with a message and changes nothing, and
    // the quiet signals do not fire. None when the target did not answer.
    std::optional<QString> changeFault(const Row &written, const QVariant &value,
        const QVariant &changed, bool mustBeTaken, const QStringList &quietSignals,
        QString *refusal = nullptr);
    // Marks the target's state and signal counts: what changes() compares with.
    bool mark();
    struct Changes
    {
        QStringList state;
        QStringList signalsFired;
    };
    // What differs in the target's state since the mark, and the signals fired since.
    std::optional<Changes> changes();
    std::optional<QVariantList> ask(const char *command);
    // The component's properties as the companion reads them now.
    std::optional<QVariantMap> properties(quint64 component);
    struct Outcome
    {
        QString refusal;
        QVariant readBack;
        bool answered = false;
    };
    // Writes the value, then asks for the component's properties: the refusal, if any, comes
    // before their answer.
    Outcome write(const Row &row, const QVariant &value);

    FakeOcellan m_ocellan;
    QTemporaryDir m_folder;
    QLocalServer m_control;
    QPointer<QLocalSocket> m_probe;
    QProcess m_target;
    companion::TypesCatalog m_catalog;
    QVariantList m_types;
    QList<Row> m_rows;
};

void WriteRoundTripTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // An icon theme of the test's own, with the two icons the rows name.
    const QDir theme(m_folder.filePath(QStringLiteral("trip")));
    QVERIFY(theme.mkpath(QStringLiteral("16x16/actions")));
    QFile themeIndex(theme.filePath(QStringLiteral("index.theme")));
    QVERIFY(themeIndex.open(QIODevice::WriteOnly));
    themeIndex.write("[Icon Theme]\nName=Trip\nDirectories=16x16/actions\n"
                     "[16x16/actions]\nSize=16\nType=Fixed\n");
    themeIndex.close();
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::darkMagenta);
    for (const char *name : { "trip-copy", "trip-cut" })
        QVERIFY(icon.save(
            theme.filePath(QStringLiteral("16x16/actions/%1.png").arg(QLatin1StringView(name)))));

    QVERIFY(m_control.listen(m_folder.filePath(QStringLiteral("probe"))));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OCELLAN_ADDRESS"), m_ocellan.address());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("OCELLAN_WRITETARGET_CONTROL"), m_control.fullServerName());
    environment.insert(QStringLiteral("OCELLAN_WRITETARGET_ICON_THEME"), theme.path());
    m_target.setProcessEnvironment(environment);
    m_target.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_target.start(
        testkit::binaryPath(QStringLiteral("tests/support/writetarget/ocellan-writetarget")), {});
    QVERIFY2(m_target.waitForStarted(), qPrintable(m_target.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(m_control.hasPendingConnections(), 20000);
    m_probe = m_control.nextPendingConnection();
    QTRY_VERIFY_WITH_TIMEOUT(!m_ocellan.result(wire::command::getInfo).isEmpty(), 20000);

    m_types = PZTypesFactory().createTypes();
    QVERIFY(m_catalog.load(m_types));
    m_ocellan.send(command("set-types", { { wire::key::types, m_types } }));
    const qsizetype from = m_ocellan.received().size();
    m_ocellan.send(command("get-components"));
    QTRY_VERIFY_WITH_TIMEOUT(
        !m_ocellan.result(wire::command::getComponents, from).isEmpty(), 20000);
    const QVariantMap tree
        = m_ocellan.result(wire::command::getComponents, from).value(wire::key::components).toMap();
    QVERIFY(!tree.isEmpty());
    const QHash<quint64, quint64> parents = treeParents(tree);
    for (const QVariant &entry : tree) {
        const QVariantMap component = entry.toMap();
        const quint64 index = component.value(wire::key::index).toULongLong();
        const QStringList types = component.value(wire::key::types).toStringList();
        const QVariantMap read = component.value(wire::key::properties).toMap();
        for (auto value = read.cbegin(); value != read.cend(); ++value) {
            const QString type = answeringType(types, value.key(), m_catalog);
            if (!type.isEmpty() && companion::properties::writableKeys(type).contains(value.key()))
                m_rows.append({ index,
                    types.contains(QStringLiteral("NSSecureTextField"))
                        || types.contains(QStringLiteral("NSSecureTextFieldCell")),
                    component.value(wire::key::layoutManaged).toBool(),
                    componentName(tree, parents, index), type, value.key(),
                    component.value(wire::key::className).toString() });
        }
    }
    std::sort(m_rows.begin(), m_rows.end(), [](const Row &a, const Row &b) {
        return std::tie(a.name, a.key, a.component) < std::tie(b.name, b.key, b.component);
    });
    // Qt finishes laying out hidden pages and sizing headers a while after the windows show:
    // the rows start once nothing in the target changes from one turn of its loop to the next.
    QVERIFY(mark());
    QVERIFY(QTest::qWaitFor(
        [this] {
            const std::optional<Changes> changed = changes();
            return mark() && changed && changed->state.isEmpty() && changed->signalsFired.isEmpty();
        },
        20000));
}

void WriteRoundTripTest::cleanupTestCase()
{
    m_target.kill();
    m_target.waitForFinished();
}

// The keys the round trip covers are named in its log; a key the companion writes that no
// component of the target wrote fails here.
void WriteRoundTripTest::everyWrittenKeyHasARow()
{
    QSet<QString> covered;
    for (const Row &row : std::as_const(m_rows))
        covered.insert(row.type + u'.' + row.key);
    QStringList missing;
    const QStringList written = writtenKeys(m_catalog, m_types);
    for (const QString &key : written) {
        if (!covered.contains(key))
            missing.append(key);
    }
    QStringList coveredKeys(covered.cbegin(), covered.cend());
    coveredKeys.sort();
    qInfo("Covered: %s", qPrintable(coveredKeys.join(QStringLiteral(", "))));
    QVERIFY2(missing.isEmpty(),
        qPrintable(QStringLiteral("no row writes ") + missing.join(QStringLiteral(", "))));
}

void WriteRoundTripTest::addRows()
{
    QTest::addColumn<int>("row");
    testkit::ShardedRows rows;
    QHash<QString, int> seen;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const Row &row = m_rows.at(i);
        QString tag = QStringLiteral("%1 %2.%3").arg(row.name, row.type, row.key);
        // Two occurrences of one name (an action in two menus) keep rows of their own.
        if (const int count = seen[tag]++; count > 0)
            tag += QStringLiteral(" #%1").arg(count + 1);
        rows.newRow(qPrintable(tag)) << int(i);
    }
}

std::optional<QVariantList> WriteRoundTripTest::ask(const char *name)
{
    if (!m_probe)
        return std::nullopt;
    controlframes::write(m_probe, { QString::fromLatin1(name) });
    // The target answers at once; its answer is waited for on the socket alone.
    std::optional<QVariantList> answer;
    while (m_probe && !(answer = controlframes::read(m_probe))) {
        if (!m_probe->waitForReadyRead(20000))
            return std::nullopt;
    }
    if (!answer || !answer->value(0).toBool())
        return std::nullopt;
    return answer;
}

bool WriteRoundTripTest::mark()
{
    return ask("mark").has_value();
}

std::optional<WriteRoundTripTest::Changes> WriteRoundTripTest::changes()
{
    const std::optional<QVariantList> answer = ask("changes");
    if (!answer)
        return std::nullopt;
    return Changes { answer->value(1).toStringList(), answer->value(2).toStringList() };
}

std::optional<QVariantMap> WriteRoundTripTest::properties(quint64 component)
{
    const qsizetype from = m_ocellan.received().size();
    m_ocellan.send(command("get-properties", { { wire::key::component, component } }));
    if (!QTest::qWaitFor(
            [&] { return !m_ocellan.result(wire::command::getProperties, from).isEmpty(); }, 20000))
        return std::nullopt;
    return m_ocellan.result(wire::command::getProperties, from)
        .value(wire::key::properties)
        .toMap();
}

WriteRoundTripTest::Outcome WriteRoundTripTest::write(const Row &row, const QVariant &value)
{
    const qsizetype from = m_ocellan.received().size();
    m_ocellan.send(command("set-property",
        { { wire::key::component, row.component }, { wire::key::key, row.key },
            { wire::key::value, value } }));
    m_ocellan.send(command("get-properties", { { wire::key::component, row.component } }));
    Outcome outcome;
    outcome.answered = QTest::qWaitFor(
        [&] { return !m_ocellan.result(wire::command::getProperties, from).isEmpty(); }, 20000);
    outcome.readBack = m_ocellan.result(wire::command::getProperties, from)
                           .value(wire::key::properties)
                           .toMap()
                           .value(row.key);
    outcome.refusal
        = m_ocellan.result(wire::command::setProperty, from).value(wire::key::error).toString();
    return outcome;
}

WriteRoundTripTest::RowRead WriteRoundTripTest::fetchedRow()
{
    QFETCH(int, row);
    RowRead read { m_rows.at(row), {}, {}, {} };
    const std::optional<QVariantMap> properties = this->properties(read.row.component);
    if (!properties) {
        read.fault = QStringLiteral("the target did not answer");
        return read;
    }
    read.properties = *properties;
    read.value = properties->value(read.row.key);
    if (!read.value.isValid())
        read.fault = QStringLiteral("the component no longer reports the key");
    return read;
}

void WriteRoundTripTest::writingBackWhatWasReadChangesNothing_data()
{
    addRows();
}

void WriteRoundTripTest::writingBackWhatWasReadChangesNothing()
{
    const RowRead fetched = fetchedRow();
    QVERIFY2(fetched.fault.isEmpty(), qPrintable(fetched.fault));
    const QVariant &value = fetched.value;
    QVERIFY(mark());
    const Outcome outcome = write(fetched.row, value);
    QVERIFY(outcome.answered);
    const std::optional<Changes> after = changes();
    QVERIFY(after);

    QString fault;
    if (!outcome.refusal.isEmpty())
        fault = QStringLiteral("refused: %1").arg(outcome.refusal);
    else if (!platform::isEqual(outcome.readBack, value))
        fault = QStringLiteral("wrote %1, reads %2")
                    .arg(described(value), described(outcome.readBack));
    else if (!after->state.isEmpty())
        fault = QStringLiteral("changed:\n") + after->state.join(u'\n');
    else if (!after->signalsFired.isEmpty())
        fault = QStringLiteral("fired:\n") + after->signalsFired.join(u'\n');
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void WriteRoundTripTest::changedValueReadsBackOrIsRefused_data()
{
    addRows();
}

void WriteRoundTripTest::changedValueReadsBackOrIsRefused()
{
    const RowRead fetched = fetchedRow();
    QVERIFY2(fetched.fault.isEmpty(), qPrintable(fetched.fault));
    const Row &written = fetched.row;
    const QVariant &value = fetched.value;
    // Ocellan does not edit the frame of a view a layout places: the layout would undo it.
    if (written.key == wire::property::frame && written.layoutManaged)
        QSKIP("a layout places the view");
    const QVariant changed = changedValue(written.key, value, fetched.properties);
    QVERIFY2(changed.isValid() && !platform::isEqual(changed, value),
        qPrintable(QStringLiteral("no other value than %1 to write").arg(described(value))));
    QString refusal;
    const std::optional<QString> fault = changeFault(written, value, changed, false, {}, &refusal);
    QVERIFY2(fault, "the target did not answer");
    QVERIFY2(fault->isEmpty(), qPrintable(*fault));
    if (refusal.isEmpty())
        return;
    const char *reason = expectedReason(written);
    QVERIFY2(reason,
        qPrintable(QStringLiteral("refused, and no expected refusal of %1.%2 by %3 lists it: %4")
                       .arg(written.type, written.key, written.className, refusal)));
    qInfo("Refused as expected (%s): %s", reason, qPrintable(refusal));
}

void WriteRoundTripTest::contentThatBrokeWritesChangesOnlyWhatWasAsked_data()
{
    QTest::addColumn<int>("change");
    testkit::ShardedRows rows;
    for (qsizetype i = 0; i < qsizetype(std::size(contentChanges)); ++i)
        rows.newRow(contentChanges[i].title) << int(i);
}

void WriteRoundTripTest::contentThatBrokeWritesChangesOnlyWhatWasAsked()
{
    QFETCH(int, change);
    const ContentChange &content = contentChanges[change];
    const auto found = std::find_if(m_rows.cbegin(), m_rows.cend(), [&](const Row &row) {
        return row.name == QLatin1StringView(content.component)
            && row.key == QLatin1StringView(content.key);
    });
    if (found == m_rows.cend()) {
        QVERIFY2(false,
            qPrintable(
                QStringLiteral("the target reports no %1 of %2")
                    .arg(QLatin1StringView(content.key), QLatin1StringView(content.component))));
    }
    const std::optional<QVariantMap> read = properties(found->component);
    QVERIFY(read);
    const QVariant value = read->value(found->key);
    const QVariant changed = content.change(value);
    QVERIFY2(changed.isValid() && !platform::isEqual(changed, value),
        qPrintable(QStringLiteral("no other value than %1 to write").arg(described(value))));
    const std::optional<QString> fault
        = changeFault(*found, value, changed, content.mustBeTaken, content.quietSignals);
    QVERIFY2(fault, "the target did not answer");
    QVERIFY2(fault->isEmpty(), qPrintable(*fault));
}

std::optional<QString> WriteRoundTripTest::changeFault(const Row &written, const QVariant &value,
    const QVariant &changed, bool mustBeTaken, const QStringList &quietSignals, QString *refusal)
{
    if (!mark())
        return std::nullopt;
    const Outcome outcome = write(written, changed);
    const std::optional<Changes> after = changes();
    // What comes next starts from the target's own value again.
    const Outcome restored = write(written, value);
    if (!outcome.answered || !after || !restored.answered)
        return std::nullopt;
    if (refusal)
        *refusal = outcome.refusal;

    if (!outcome.refusal.isEmpty()) {
        if (mustBeTaken)
            return QStringLiteral("refused: %1").arg(outcome.refusal);
        if (!platform::isEqual(outcome.readBack, value))
            return QStringLiteral("refused, yet reads %1 rather than %2")
                .arg(described(outcome.readBack), described(value));
        if (!after->state.isEmpty())
            return QStringLiteral("refused (%1), yet changed:\n%2")
                .arg(outcome.refusal, after->state.join(u'\n'));
    } else {
        // A secure text field reads back what was written as bullets.
        const bool title = written.key == u"pzTitle" || written.key == u"title";
        const QVariant shown = written.secure && title && changed.typeId() == QMetaType::QString
            ? QVariant(QString(changed.toString().size(), QChar(0x2022)))
            : changed;
        if (!readsAsWritten(outcome.readBack, shown))
            return QStringLiteral("taken without a word, wrote %1, reads %2")
                .arg(described(changed), described(outcome.readBack));
    }
    for (const QString &quiet : quietSignals) {
        const QString name = u'/' + written.name + u'.' + quiet;
        if (std::any_of(after->signalsFired.cbegin(), after->signalsFired.cend(),
                [&](const QString &line) { return line.contains(name); }))
            return QStringLiteral("the application heard:\n") + after->signalsFired.join(u'\n');
    }
    if (!restored.refusal.isEmpty())
        return QStringLiteral("its own value refused: %1").arg(restored.refusal);
    return QString();
}

} // namespace

QTEST_MAIN(WriteRoundTripTest)
#include "tst_writeroundtrip.moc"
