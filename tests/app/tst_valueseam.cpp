// Every kind of value the companion reports, across the seam between the target and the
// inspector, with nothing standing in on either side: the sample application's widget is given
// a value, the real companion reports it, the real inspector column's editor shows it, and an
// edit made through that editor's own controls arrives in the widget as typed, or is refused
// with a message. A new kind gets a row.
#include "app/componentsinspector.h"
#include "app/mainwindowcontroller.h"
#include "connection/interfacecomponent.h"
#include "connection/interfacetreenode.h"
#include "editorusage.h"
#include "inspector/inspectorproperty.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "samplesession.h"
#include "widgetvalues.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

using widgetvalues::font;

// One row: the widget (by object name) and the key its component reports the value under;
// the widget's Qt property (or widgetvalues' name) with the value it is given; the kind of
// value on the wire; what the editor shows; the edit made through it (editorusage::edit); the
// widget's value afterwards; and, for an edit the target must refuse, a part of the message
// the window shows.
// The refusal of an edit the editor's own field refuses (a number it cannot hold): it beeps and
// shows the value again, and nothing goes to the target.
const QString refusedInTheField = QStringLiteral("(refused in the field)");

void addRow(const char *name, const char *widget, const char *key, const char *property,
    const QVariant &given, const char *wire, const QString &shows, const QString &edit,
    const QVariant &after, const QString &refusal = {})
{
    QTest::newRow(name) << QString::fromLatin1(widget) << QString::fromLatin1(key)
                        << QString::fromLatin1(property) << given << QString::fromLatin1(wire)
                        << shows << edit << after << refusal;
}

// The length of a text on the wire, and how much of it the runs of its attributes cover: all of
// it. Any other value has neither.
qsizetype textLength(const QVariant &value)
{
    return value.value<platform::AttributedString>().string.size();
}

qsizetype coveredLength(const QVariant &value)
{
    qsizetype covered = 0;
    for (const platform::AttributedString::Run &run :
        value.value<platform::AttributedString>().runs)
        covered += run.length;
    return covered;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QDateTime localDate(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0));
}

QVariant alignment(Qt::Alignment flags)
{
    return QVariant::fromValue(flags);
}

// A document with a table between two paragraphs, emoji outside and inside a cell.
const char tableDocument[] = "<p>Sums \xF0\x9F\x98\x80</p>"
                             "<table><tr><td>one</td><td>two \xF0\x9F\x91\x8D</td></tr></table>"
                             "<p>end</p>";

class ValueSeamTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void valueCrossesTheSeam_data();
    void valueCrossesTheSeam();

private:
    PZComponentsInspector *inspector() const
    {
        return m_session.controller()->componentsInspector();
    }
    QWidget *sampleWidget(const QString &name) const;
    // The node of the widget's component that reports the key: a view by its identifier, a
    // window by its title.
    PZInterfaceTreeNode *nodeOf(const QWidget *widget, const QString &key) const;
    void select(PZInterfaceTreeNode *node) const;

    SampleSession m_session;
    QTemporaryDir m_themes;
    QStringList m_themeSearchPaths;
    QString m_themeName;
};

// An icon theme of the test's own, with two icons: the offscreen platform has none.
void ValueSeamTest::initTestCase()
{
    QVERIFY(m_themes.isValid());
    const QDir theme(m_themes.filePath(QStringLiteral("seam")));
    QVERIFY(theme.mkpath(QStringLiteral("16x16/actions")));
    QVERIFY(writeFile(theme.filePath(QStringLiteral("index.theme")),
        "[Icon Theme]\nName=Seam\nDirectories=16x16/actions\n"
        "[16x16/actions]\nSize=16\nType=Fixed\n"));
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::darkCyan);
    QVERIFY(icon.save(theme.filePath(QStringLiteral("16x16/actions/seam-open.png"))));
    QVERIFY(icon.save(theme.filePath(QStringLiteral("16x16/actions/seam-new.png"))));
    m_themeSearchPaths = QIcon::themeSearchPaths();
    m_themeName = QIcon::themeName();
    QIcon::setThemeSearchPaths({ m_themes.path() });
    QIcon::setThemeName(QStringLiteral("seam"));

    SampleSession::setUpApplication();
    SampleSession::clearPreferences();
    QVERIFY(m_session.start());
    // A label an application placed on its main window itself, beside the central widget.
    auto *loose = new QLabel(QStringLiteral("Loose"), m_session.sample());
    loose->setObjectName(QStringLiteral("looseLabel"));
    loose->setGeometry(8, 520, 120, 24);
    loose->show();
}

void ValueSeamTest::cleanupTestCase()
{
    m_session.stop();
    QIcon::setThemeSearchPaths(m_themeSearchPaths);
    QIcon::setThemeName(m_themeName);
}

QWidget *ValueSeamTest::sampleWidget(const QString &name) const
{
    QWidget *sample = m_session.sample();
    return sample->objectName() == name ? sample : sample->findChild<QWidget *>(name);
}

PZInterfaceTreeNode *ValueSeamTest::nodeOf(const QWidget *widget, const QString &key) const
{
    return m_session.nodeMatching([&](const PZInterfaceComponent &component) {
        const QVariantMap properties = component.properties();
        if (!properties.contains(key))
            return false;
        if (widget->isWindow() && component.types().contains(QStringLiteral("NSWindow")))
            return properties.value(QStringLiteral("title")).toString() == widget->windowTitle();
        return properties.value(QStringLiteral("identifier")).toString() == widget->objectName();
    });
}

void ValueSeamTest::select(PZInterfaceTreeNode *node) const
{
    m_session.interface()->setSelectedTreeNodes({ node->weak_from_this().lock() });
}

void ValueSeamTest::valueCrossesTheSeam_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("given");
    QTest::addColumn<QString>("wire");
    QTest::addColumn<QString>("shows");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QVariant>("after");
    QTest::addColumn<QString>("refusal");

    addRow("string", "nameField", "pzTitle", "text", QStringLiteral("Ada Lovelace"), "QString",
        "Ada Lovelace", "Grace Hopper", QStringLiteral("Grace Hopper"));
    addRow("string of a widget placed on the main window", "looseLabel", "pzTitle", "text",
        QStringLiteral("Loose"), "QString", "Loose", "Fastened", QStringLiteral("Fastened"));
    addRow("number", "spinBox", "doubleValue", "value", 42, "double", "42", "57", 57);
    addRow("number of a slider", "slider", "doubleValue", "value", 30, "double", "30", "75", 75);
    // The message names the value as the inspector does, in one style of quotes.
    addRow("number out of range", "spinBox", "doubleValue", "value", 42, "double", "42", "1000", 42,
        QStringLiteral("did not change \u201cCurrent\u201d: 1000 is not a value for "
                       "\u201cCurrent\u201d of QSpinBox"));
    // A widget that holds whole numbers would round a fraction: the target refuses it.
    addRow("fraction for a number of whole values", "spinBox", "doubleValue", "value", 42, "double",
        "42", "42.7", 42,
        QStringLiteral("did not change \u201cCurrent\u201d: 42.7 is not a value for "
                       "\u201cCurrent\u201d of QSpinBox"));
    addRow("fraction for a slider", "slider", "doubleValue", "value", 30, "double", "30", "75.5",
        30, QStringLiteral("\u201cCurrent\u201d"));
    addRow("number too large to hold", "spinBox", "doubleValue", "value", 42, "double", "42",
        "1e400", 42, refusedInTheField);
    addRow("boolean", "pushButton", "enabled", "enabled", false, "bool", "off", "click", true);
    // Tab positions: top 0, left 1, bottom 2, right 3.
    addRow("enumeration", "tabs", "tabViewType", "tabPosition",
        QVariant::fromValue(QTabWidget::South), "int", "Bottom tabs", "Left tabs",
        QVariant::fromValue(QTabWidget::West));
    addRow("enumeration of the target's values", "tabs", "pzCurrentTabViewItemIndex",
        "currentIndex", 1, "int", "Text", "Controls", 0);
    // Check box states: mixed -1, off 0, on 1.
    addRow("enumeration of a negative value", "checkBox", "state", "checkState",
        int(Qt::PartiallyChecked), "int", "Mixed", "On", int(Qt::Checked));
    // Alignments: left 0, right 1, centre 2.
    addRow("enumeration in segments", "nameField", "alignment", "alignment",
        alignment(Qt::AlignRight | Qt::AlignVCenter), "int", "1", "2",
        alignment(Qt::AlignHCenter | Qt::AlignVCenter));
    // The menu's list names the system's colours ("Text Color"), as "Default" does the colour
    // of text: the target takes each from its own palette.
    addRow("colour", "nameField", "textColor", "textColor", QColor(0x33, 0x66, 0xcc),
        "platform::Color", "#ff3366cc", "Text Color",
        QApplication::palette().color(QPalette::Text));
    addRow("named colour", "nameField", "textColor", "textColor", QColor(0x33, 0x66, 0xcc),
        "platform::Color", "#ff3366cc", "Default", QApplication::palette().color(QPalette::Text));
    addRow("font with weight and italic", "nameField", "font", "font",
        font("DejaVu Sans", 13, QFont::Bold, true), "platform::Font", "DejaVu Sans Bold Oblique 13",
        "style=Book", font("DejaVu Sans", 13, QFont::Normal, false));
    addRow("font size", "nameField", "font", "font", font("DejaVu Sans", 13, QFont::Normal, false),
        "platform::Font", "DejaVu Sans 13", "size=16",
        font("DejaVu Sans", 16, QFont::Normal, false));
    addRow("date", "dateEdit", "objectValue", "dateTime", localDate(2024, 5, 17), "platform::Date",
        "2024-05-17 00:00:00", "2025-01-31 00:00:00", localDate(2025, 1, 31));
    addRow("rectangle", "freeButton", "frame", "geometry", QRect(12, 30, 90, 28), "platform::Rect",
        "12, 30, 90, 28", "x=40", QRect(40, 30, 90, 28));
    addRow("size", "sampleWindow", "pzContentMinSize", "minimumSize", QSize(300, 200),
        "platform::Size", "300, 200", "width=320", QSize(320, 200));
    addRow("array", "comboBox", "pzObjectValues", "items",
        QStringList { QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large") },
        "QVariantList", "Small, Medium, Large", "row 2=Mid",
        QStringList { QStringLiteral("Small"), QStringLiteral("Mid"), QStringLiteral("Large") });
    addRow("attributed string", "textView", "pzAttributedString", "document",
        QStringLiteral("<p>Edit <b>this</b> text</p>"), "platform::AttributedString",
        "Edit this text", "end= now", QStringLiteral("Edit this text now"));
    addRow("attributed string of a table and emoji", "textView", "pzAttributedString", "document",
        QString::fromUtf8(tableDocument), "platform::AttributedString",
        QStringLiteral("Sums 😀\none\ntwo 👍\n\nend"), "end= 🎉",
        QStringLiteral("Sums 😀\none\ntwo 👍\n\nend 🎉"));
    addRow("image", "pushButton", "pzImageNamed", "iconName", QStringLiteral("seam-open"),
        "QString", "seam-open", "seam-new", QStringLiteral("seam-new"));
}

void ValueSeamTest::valueCrossesTheSeam()
{
    QFETCH(QString, widget);
    QFETCH(QString, key);
    QFETCH(QString, property);
    QFETCH(QVariant, given);
    QFETCH(QString, wire);
    QFETCH(QString, shows);
    QFETCH(QString, edit);
    QFETCH(QVariant, after);
    QFETCH(QString, refusal);
    using widgetvalues::text;
    using widgetvalues::value;

    if (given.typeId() == QMetaType::QFont
        && !QFontDatabase::families().contains(given.value<QFont>().family()))
        QSKIP("the font of the row is not installed");
    QWidget *live = sampleWidget(widget);
    QVERIFY2(live, qPrintable(widget));
    widgetvalues::setValue(live, property, given);
    QVERIFY(m_session.refresh());
    PZInterfaceTreeNode *node = nodeOf(live, key);
    QVERIFY2(node, qPrintable(QStringLiteral("no component of %1 reports %2").arg(widget, key)));
    select(node);
    QTRY_COMPARE(inspector()->inspectedComponents(),
        QVariantList { platform::fromObject(node->component().get()) });

    // The wire carries the value in its own kind, and the editor shows it.
    const QVariant reported = node->component()->properties().value(key);
    QCOMPARE(QString::fromLatin1(reported.metaType().name()), wire);
    QCOMPARE(coveredLength(reported), textLength(reported));
    PZInspectorProperty *editor = editorusage::shownEditor(inspector(), key);
    QVERIFY2(editor, qPrintable(QStringLiteral("no editor of %1 shows").arg(key)));
    // Waited for, then compared, so that a row that fails shows both texts.
    static_cast<void>(QTest::qWaitFor([&] { return editorusage::shownText(editor) == shows; }));
    QCOMPARE(editorusage::shownText(editor), shows);

    // The edit goes back to the widget, or is refused with a message and changes nothing.
    QSignalSpy messages(m_session.controller()->window()->statusBar(), &QStatusBar::messageChanged);
    const QString failure = editorusage::edit(editor, edit);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    if (!refusal.isEmpty() && refusal != refusedInTheField) {
        // The refusal of the row before may be cleared first.
        const auto refused = [&messages] {
            return !messages.isEmpty() && !messages.constLast().constFirst().toString().isEmpty();
        };
        static_cast<void>(QTest::qWaitFor(refused));
        QVERIFY(refused());
        const QString message = messages.constLast().constFirst().toString();
        QVERIFY2(message.contains(refusal), qPrintable(message));
    }
    QTRY_COMPARE(text(value(live, property)), text(after));
    if (!refusal.isEmpty())
        QTRY_COMPARE(editorusage::shownText(editor), shows);
}

} // namespace

QTEST_MAIN(ValueSeamTest)
#include "tst_valueseam.moc"
