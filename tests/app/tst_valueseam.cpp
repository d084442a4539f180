// Every kind of value the companion reports, across the seam between the target and the
// inspector, with nothing standing in on either side: the sample application, in a process of
// its own with a locale, time zone and palette of its own, gives its widget a value, the real
// companion reports it, the real inspector column's editor shows it, and an edit made through
// that editor's own controls arrives in the widget as typed, or is refused with a message. Each
// row starts from the sample's own values. A new kind gets a row.
#include "app/componentsinspector.h"
#include "app/mainwindowcontroller.h"
#include "connection/interfacecomponent.h"
#include "connection/interfacetreenode.h"
#include "editorusage.h"
#include "inspector/inspectorproperty.h"
#include "objectmodel/responder.h"
#include "objectmodel/undomanager.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "samplesession.h"
#include "widgetvalues.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QMainWindow>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

namespace {

using widgetvalues::font;

// The sample's own locale, time zone and colour of text, none of them this process's.
const QString sampleLocale = QStringLiteral("de_DE.UTF-8");
const QByteArray sampleTimeZone = "Pacific/Chatham";
const QColor sampleTextColor(0x1a, 0x2b, 0x3c);

// The refusal of an edit the editor's own field refuses (a number it cannot hold): it beeps and
// shows the value again, and nothing goes to the target, so no message shows.
const QString refusedInTheField = QStringLiteral("(refused in the field)");

// One row: the widget (by object name) and the key its component reports the value under;
// the widget's value (livevalues.h) with what it is given; the kind of value on the wire; what
// the editor shows; the edit made through it (editorusage::edit); the widget's value
// afterwards, read as the value it was given unless the row names another; and, for an edit
// that must be refused, a part of the message the window shows.
void addRow(const char *name, const char *widget, const char *key, const char *property,
    const QVariant &given, const char *wire, const QString &shows, const QString &edit,
    const QVariant &after, const QString &refusal = {}, const char *afterProperty = nullptr)
{
    QTest::newRow(name) << QString::fromLatin1(widget) << QString::fromLatin1(key)
                        << QString::fromLatin1(property) << given << QString::fromLatin1(wire)
                        << shows << edit << after << refusal
                        << QString::fromLatin1(afterProperty ? afterProperty : property);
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

// Midnight of the day in the sample's time zone, and in this process's.
QDateTime sampleMidnight(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0), QTimeZone(sampleTimeZone));
}

QDateTime localMidnight(int year, int month, int day)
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
    void init();
    void cleanupTestCase();
    // First: an editor of a row before it may still commit its text when the selection moves,
    // an undo step of its own.
    void titleTheTargetKeepsIsRefusedWithoutAnUndoStep();
    void aRefusedEditKeepsUndoAndRedo();
    void valueCrossesTheSeam_data();
    void valueCrossesTheSeam();

private:
    PZComponentsInspector *inspector() const
    {
        return m_session.controller()->componentsInspector();
    }
    SampleProcess *sample() const { return m_session.sampleProcess(); }
    // The node of the widget's component that reports the key: a view by its identifier, a
    // window by its title.
    PZInterfaceTreeNode *nodeOf(const QString &widget, const QString &key) const;
    void select(PZInterfaceTreeNode *node) const;

    SampleSession m_session;
    QTemporaryDir m_themes;
};

// An icon theme of the test's own, with two icons, for the sample: the offscreen platform has
// none.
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

    SampleSession::setUpApplication();
    SampleSession::clearPreferences();
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("OCELLAN_SAMPLE_ICON_THEME"), theme.path());
    environment.insert(QStringLiteral("LC_ALL"), sampleLocale);
    environment.insert(QStringLiteral("LANG"), sampleLocale);
    environment.insert(QStringLiteral("TZ"), QString::fromLatin1(sampleTimeZone));
    QVERIFY(m_session.startSampleProcess(environment));
    QVERIFY2(sample()->setPaletteColor(QPalette::Text, sampleTextColor),
        qPrintable(sample()->lastError()));
    // A label an application placed on its main window itself, beside the central widget.
    QVERIFY2(sample()->placeLabel(
                 QStringLiteral("looseLabel"), QStringLiteral("Loose"), QRect(8, 520, 120, 24)),
        qPrintable(sample()->lastError()));
    // A structure view whose model keeps its column titles.
    QVERIFY2(
        sample()->placeFixedTitlesTree(QStringLiteral("fixedTitlesTree"),
            { QStringLiteral("Fixed Name"), QStringLiteral("Kind") }, QRect(140, 520, 200, 80)),
        qPrintable(sample()->lastError()));
}

// Each row starts from the sample's own values, whatever the row before it left.
void ValueSeamTest::init()
{
    QVERIFY2(sample()->restore(), qPrintable(sample()->lastError()));
}

void ValueSeamTest::cleanupTestCase()
{
    m_session.stop();
}

PZInterfaceTreeNode *ValueSeamTest::nodeOf(const QString &widget, const QString &key) const
{
    const bool window = sample()->isWindow(widget);
    const QString title
        = window ? sample()->value(widget, QStringLiteral("windowTitle")).toString() : QString();
    return m_session.nodeMatching([&](const PZInterfaceComponent &component) {
        const QVariantMap properties = component.properties();
        if (!properties.contains(key))
            return false;
        if (window && component.types().contains(QStringLiteral("NSWindow")))
            return properties.value(QStringLiteral("title")).toString() == title;
        return properties.value(QStringLiteral("identifier")).toString() == widget;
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
    QTest::addColumn<QString>("afterProperty");

    addRow("string", "nameField", "pzTitle", "text", QStringLiteral("Ada Lovelace"), "QString",
        "Ada Lovelace", "Grace Hopper", QStringLiteral("Grace Hopper"));
    addRow("string of a widget placed on the main window", "looseLabel", "pzTitle", "text",
        QStringLiteral("Loose"), "QString", "Loose", "Fastened", QStringLiteral("Fastened"));
    addRow("number", "spinBox", "doubleValue", "value", 42, "double", "42", "57", 57);
    addRow("number of a slider", "slider", "doubleValue", "value", 30, "double", "30", "75", 75);
    // The message names the value as the inspector does, in one style of quotes.
    // ...and says what it takes instead, from the bounds the component reports.
    addRow("number out of range", "spinBox", "doubleValue", "value", 42, "double", "42", "1000", 42,
        QStringLiteral("did not change \u201cCurrent\u201d: 1000 is not a value for "
                       "\u201cCurrent\u201d of QSpinBox, which takes 0 to 100"));
    // A widget that holds whole numbers would round a fraction: the target refuses it.
    addRow("fraction for a number of whole values", "spinBox", "doubleValue", "value", 42, "double",
        "42", "42.7", 42,
        QStringLiteral("did not change \u201cCurrent\u201d: \u201cCurrent\u201d of QSpinBox "
                       "cannot hold fractions"));
    addRow("fraction for a slider", "slider", "doubleValue", "value", 30, "double", "30", "75.5",
        30, QStringLiteral("\u201cCurrent\u201d"));
    addRow("number too large to hold", "spinBox", "doubleValue", "value", 42, "double", "42",
        "1e400", 42, refusedInTheField);
    addRow("boolean", "pushButton", "enabled", "enabled", false, "bool", "off", "click", true);
    // Tab positions: top 0, left 1, bottom 2, right 3.
    addRow("enumeration", "tabs", "tabViewType", "tabPosition",
        QVariant::fromValue(QTabWidget::South), "int", "Bottom tabs", "Left tabs",
        int(QTabWidget::West));
    // The refused choice is named as the menu names it, not by its number.
    addRow("enumeration the widget has no value for", "tabs", "tabViewType", "tabPosition",
        QVariant::fromValue(QTabWidget::South), "int", "Bottom tabs", "Tabless",
        int(QTabWidget::South),
        QStringLiteral("did not change \u201cStyle\u201d: \u201cStyle\u201d of QTabWidget "
                       "cannot hold tabless pages without a border, which it draws in a frame"));
    addRow("enumeration of the target's values", "tabs", "pzCurrentTabViewItemIndex",
        "currentIndex", 1, "int", "Text", "Controls", 0);
    // Check box states: mixed -1, off 0, on 1.
    addRow("enumeration of a negative value", "checkBox", "state", "checkState",
        int(Qt::PartiallyChecked), "int", "Mixed", "On", int(Qt::Checked));
    // Alignments: left 0, right 1, centre 2.
    addRow("enumeration in segments", "nameField", "alignment", "alignment",
        alignment(Qt::AlignRight | Qt::AlignVCenter), "int", "1", "2",
        int(Qt::AlignHCenter | Qt::AlignVCenter));
    // The menu's list names the system's colours ("Text Color"), as "Default" does the colour
    // of text: the target takes each from its own palette, which is not this process's.
    addRow("colour", "nameField", "textColor", "textColor", QColor(0x33, 0x66, 0xcc),
        "platform::Color", "#ff3366cc", "Text Color", sampleTextColor);
    addRow("named colour", "nameField", "textColor", "textColor", QColor(0x33, 0x66, 0xcc),
        "platform::Color", "#ff3366cc", "Default", sampleTextColor);
    addRow("colour of no name", "nameField", "textColor", "textColor", QColor(0x33, 0x66, 0xcc),
        "platform::Color", "#ff3366cc", "#ff8000", QColor(0xff, 0x80, 0x00));
    addRow("font with weight and italic", "nameField", "font", "font",
        font("DejaVu Sans", 13, QFont::Bold, true), "platform::Font", "DejaVu Sans Bold Oblique 13",
        "style=Book", font("DejaVu Sans", 13, QFont::Normal, false));
    // Fontconfig's alias, Qt's default family here, offers the faces of the family drawing it.
    addRow("face of the default family", "nameField", "font", "font",
        font("Sans Serif", 13, QFont::Bold, true), "platform::Font", "Sans Serif Bold Italic 13",
        "style=Bold", font("Sans Serif", 13, QFont::Bold, false));
    addRow("font size", "nameField", "font", "font", font("DejaVu Sans", 13, QFont::Normal, false),
        "platform::Font", "DejaVu Sans 13", "size=16",
        font("DejaVu Sans", 16, QFont::Normal, false));
    // Shown and typed in this process's time zone; the sample keeps its own.
    addRow("date", "dateEdit", "objectValue", "dateTime", sampleMidnight(2024, 5, 17),
        "platform::Date", widgetvalues::text(sampleMidnight(2024, 5, 17)), "2025-01-31 00:00:00",
        localMidnight(2025, 1, 31));
    // A date past the picker's range is refused, and the message says the range.
    addRow("date past the range", "dateEdit", "objectValue", "maximumDateTime",
        sampleMidnight(2024, 12, 31), "platform::Date",
        widgetvalues::text(localMidnight(2024, 5, 17)), "2025-01-31 00:00:00",
        localMidnight(2024, 5, 17),
        QStringLiteral("2025-01-31 00:00:00 is not a value for \u201cDate\u201d of QDateEdit, "
                       "which takes "),
        "dateTime");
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
    QFETCH(QString, afterProperty);
    using widgetvalues::text;

    if (given.typeId() == QMetaType::QFont
        && !QFontDatabase::families().contains(given.value<QFont>().family()))
        QSKIP("the font of the row is not installed");
    QVERIFY2(sample()->setValue(widget, property, given), qPrintable(sample()->lastError()));
    QVERIFY(m_session.refresh());
    PZInterfaceTreeNode *node = nodeOf(widget, key);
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

    // The edit goes back to the widget, or is refused with a message and changes nothing. A
    // refusal in the field sends nothing: by the time a new tree is in, the target would have
    // answered an edit sent before the request for it.
    QSignalSpy messages(m_session.controller()->window()->statusBar(), &QStatusBar::messageChanged);
    const QString failure = editorusage::edit(editor, edit);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // The refusal of the row before may be cleared first, with an empty message.
    const auto shown = [&messages] {
        QStringList texts;
        for (const QList<QVariant> &message : std::as_const(messages)) {
            if (!message.constFirst().toString().isEmpty())
                texts.append(message.constFirst().toString());
        }
        return texts;
    };
    if (refusal == refusedInTheField) {
        QVERIFY(m_session.refresh());
        QVERIFY2(shown().isEmpty(), qPrintable(shown().join(u'\n')));
    } else if (!refusal.isEmpty()) {
        static_cast<void>(QTest::qWaitFor([&shown] { return !shown().isEmpty(); }));
        QVERIFY(!shown().isEmpty());
        const QString message = shown().constLast();
        QVERIFY2(message.contains(refusal), qPrintable(message));
    }
    QTRY_COMPARE(text(sample()->value(widget, afterProperty)), text(after));
    if (!refusal.isEmpty())
        QTRY_COMPARE(editorusage::shownText(editor), shows);
}

// A column title the target's model keeps is refused with a message, the editor shows the
// model's title again, and Edit > Undo offers nothing: the target made no change to undo.
void ValueSeamTest::titleTheTargetKeepsIsRefusedWithoutAnUndoStep()
{
    const QString key = QStringLiteral("pzHeaderCellTitle");
    const QStringList titles { QStringLiteral("Fixed Name"), QStringLiteral("Kind") };
    QVERIFY(m_session.refresh());
    PZInterfaceTreeNode *node = m_session.nodeMatching([&](const PZInterfaceComponent &component) {
        return component.properties().value(key).toString() == titles.first();
    });
    QVERIFY(node);
    select(node);
    PZInspectorProperty *editor = editorusage::shownEditor(inspector(), key);
    QVERIFY(editor);
    QTRY_COMPARE(editorusage::shownText(editor), titles.first());
    platform::UndoManager *undo = platform::undoManager(m_session.controller()->window());
    QVERIFY(undo);
    const int steps = undo->stack()->count();

    QSignalSpy messages(m_session.controller()->window()->statusBar(), &QStatusBar::messageChanged);
    const QString failure = editorusage::edit(editor, QStringLiteral("Component"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const auto refusal = [&messages] {
        for (const QList<QVariant> &message : std::as_const(messages)) {
            if (message.constFirst().toString().contains(u"did not change \u201cTitle\u201d"))
                return message.constFirst().toString();
        }
        return QString();
    };
    QTRY_VERIFY(!refusal().isEmpty());
    // Said as what happened: the application kept its own title, the column named as a person
    // knows it.
    QVERIFY2(
        refusal().contains(QStringLiteral("the application kept its own \u201cTitle\u201d of "
                                          "QTreeView column rather than \u201cComponent\u201d")),
        qPrintable(refusal()));
    QCOMPARE(sample()
                 ->value(QStringLiteral("fixedTitlesTree"), QStringLiteral("columnTitles"))
                 .toStringList(),
        titles);
    QTRY_COMPARE(editorusage::shownText(editor), titles.first());
    QTRY_VERIFY2(undo->stack()->count() == steps,
        qPrintable(QStringLiteral("%1 steps, the last \"%2\"")
                       .arg(undo->stack()->count())
                       .arg(undo->undoActionName())));
}

// A refusal costs nothing: the change the person undid can still be redone, and the one before
// it undone, as before the refused edit.
void ValueSeamTest::aRefusedEditKeepsUndoAndRedo()
{
    const QString widget = QStringLiteral("spinBox");
    const QString key = QStringLiteral("doubleValue");
    QVERIFY(m_session.refresh());
    PZInterfaceTreeNode *node = nodeOf(widget, key);
    QVERIFY(node);
    select(node);
    PZInspectorProperty *editor = editorusage::shownEditor(inspector(), key);
    QVERIFY(editor);
    QTRY_COMPARE(editorusage::shownText(editor), QStringLiteral("42"));
    platform::UndoManager *undo = platform::undoManager(m_session.controller()->window());
    QVERIFY(undo);
    const auto value = [&] { return sample()->value(widget, QStringLiteral("value")).toInt(); };

    QString failure = editorusage::edit(editor, QStringLiteral("57"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QTRY_COMPARE(value(), 57);
    QTRY_VERIFY(undo->canUndo());
    undo->undo();
    QTRY_COMPARE(value(), 42);
    QTRY_VERIFY(undo->canRedo());
    const QString redoTitle = undo->redoMenuItemTitle();
    const QString undoTitle = undo->undoMenuItemTitle();
    const int steps = undo->stack()->count();

    QSignalSpy messages(m_session.controller()->window()->statusBar(), &QStatusBar::messageChanged);
    failure = editorusage::edit(editor, QStringLiteral("1000"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QTRY_VERIFY(std::any_of(messages.cbegin(), messages.cend(), [](const QList<QVariant> &message) {
        return message.constFirst().toString().contains(u"did not change \u201cCurrent\u201d");
    }));
    QTRY_COMPARE(undo->redoMenuItemTitle(), redoTitle);
    QCOMPARE(undo->undoMenuItemTitle(), undoTitle);
    QCOMPARE(undo->canRedo(), true);
    QCOMPARE(undo->stack()->count(), steps);
    QCOMPARE(value(), 42);
    undo->redo();
    QTRY_COMPARE(value(), 57);
}

} // namespace

QTEST_MAIN(ValueSeamTest)
#include "tst_valueseam.moc"
