/*
 * Passes texts and fonts of real widgets through a companion session and the archive format, then
 * compares what comes out with the widget. ArchivingPeer stands in for the connection: commands go
 * into the session as maps, and each reply is turned into bytes and decoded again before a test
 * sees it. Objects are named by their index in the session's registry, so the test that sets a
 * font reads the tree first. The windows are never shown; a widget in a layout is enough.
 */
#include "companion/core/link/companionsession.h"
#include "inspector/fontdescription.h"
#include "platform/attributedstrings.h"
#include "platform/keyedarchiver.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "wire/messagereader.h"
#include "wire/names.h"
#include "wire/typesfactory.h"

#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextFrame>
#include <QVBoxLayout>

using namespace companion;

using DocumentSetup = void (*)(QTextDocument *);
// Lets a function pointer be a column of test data; lambdas without captures convert to it.
Q_DECLARE_METATYPE(DocumentSetup)

namespace {

// A session whose every answer is archived as the connection archives it and read back as
// Ocellan reads it, so that a value one end writes and the other cannot read shows here.
struct ArchivingPeer
{
    // Declared before the session, whose reply handler appends to it, so it is built first and
    // destroyed last.
    QList<wire::Message> received;
    // The handler holds the address of this peer, so a peer must stay where it was made and not be
    // copied or moved.
    CompanionSession session { [this](const Reply &reply) {
        platform::Error error;
        const std::shared_ptr<const platform::ArchiveBytes> pieces = reply.archived(&error);
        // There are two kinds of reply: one with an archiver of its own gives its bytes in pieces,
        // which are joined here, and for any other the message is archived on the spot.
        const QByteArray payload = reply.hasArchiver()
            ? (pieces ? pieces->all() : QByteArray())
            : platform::archivedData(reply.message(), &error);
        // A failure returns from the handler only. The test is marked as failed, nothing is
        // appended, and command() then runs into its time limit.
        QVERIFY2(!error, qPrintable(error.localizedDescription()));
        received.append(wire::MessageReader::decode(payload, {}));
    } };

    ArchivingPeer()
    {
        // A slice this long leaves room for the tree of a small window to be finished in one go.
        session.setTreeSlice(std::chrono::minutes(1));
        // The types are handed over in the constructor, so they are in place before any command a
        // test sends.
        session.receive(QVariantMap { { wire::key::command, wire::command::setTypes },
            { wire::key::types, PZTypesFactory().createTypes() } });
    }

    wire::Message command(QLatin1StringView name, QVariantMap arguments = {})
    {
        arguments.insert(wire::key::command, name);
        // The answer may come during receive() or later from the event loop, so the count is taken
        // before sending. If none comes in time, an empty message is returned.
        const qsizetype before = received.size();
        session.receive(arguments);
        (void)QTest::qWaitFor([&] { return received.size() > before; });
        return received.size() > before ? received.last() : wire::Message {};
    }

    // The component's properties in a tree Ocellan read; none when it could not read it.
    QVariantMap propertiesInTree(QObject *object)
    {
        const wire::Message tree = command(wire::command::getComponents);
        // Only a warning: the lookups below give an empty map when a level is missing, so the
        // caller's own check then fails with this line in the log. The tree is keyed by the index
        // written as text.
        if (tree.error)
            qWarning() << "Ocellan cannot read the tree:" << tree.error.localizedDescription();
        return tree.value.toMap()
            .value(wire::key::components)
            .toMap()
            .value(QString::number(session.registry().indexOf(object)))
            .toMap()
            .value(wire::key::properties)
            .toMap();
    }

    void set(QObject *object, QLatin1StringView key, const QVariant &value)
    {
        // Waits for no answer, unlike command(); the caller looks at the object itself. The index
        // goes out as a number here, not as text.
        session.receive(QVariantMap { { wire::key::command, wire::command::setProperty },
            { wire::key::component, session.registry().indexOf(object) }, { wire::key::key, key },
            { wire::key::value, value } });
    }
};

constexpr QLatin1StringView attributedStringKey("pzAttributedString");
constexpr QLatin1StringView fontKey("font");

// What the font editor shows for a font value.
QString shownFont(const QVariant &value)
{
    // A value that holds no font yields a default one here, so a missing property shows up as a
    // wrong text.
    return FontDescription::fromFont(value.value<platform::Font>()).text();
}

// A label of that font, laid out in the window.
QLabel *labelIn(QWidget *window, const QFont &font)
{
    // The label has no parent until the window's layout takes it in; from then on the window
    // deletes it.
    auto *label = new QLabel(QStringLiteral("Label"));
    label->setFont(font);
    (new QVBoxLayout(window))->addWidget(label);
    return label;
}

class TextAndFontsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textViewsReachOcellanWhateverTheirDocument_data();
    void textViewsReachOcellanWhateverTheirDocument();
    void fontsTravelWithTheirFace_data();
    void fontsTravelWithTheirFace();
    void fontSizedInPixelsTravelsInPoints();
    void chosenFacesReachTheTarget_data();
    void chosenFacesReachTheTarget();
};

// Documents of real applications: tables, lists, frames, images, characters outside the basic
// plane. The text view's attributed string reaches Ocellan with the text its plain text shows
// and runs over exactly that text, and the tree around it arrives too.
void TextAndFontsTest::textViewsReachOcellanWhateverTheirDocument_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<DocumentSetup>("setup");
    // For the rows whose HTML is all the document needs.
    const DocumentSetup none = [](QTextDocument *) {};
    QTest::newRow("a table of one cell")
        << QStringLiteral("<table><tr><td>a</td></tr></table>") << none;
    QTest::newRow("text around a table of two rows")
        << QStringLiteral("<p>before</p><table><tr><td>a</td><td><b>b</b></td></tr>"
                          "<tr><td></td><td>d</td></tr></table><p>after</p>")
        << none;
    QTest::newRow("nested tables")
        << QStringLiteral("<table><tr><td><table><tr><td>in</td></tr></table></td></tr></table>")
        << none;
    QTest::newRow("lists") << QStringLiteral("<ul><li>one</li><li><i>two</i></li></ul><ol>"
                                             "<li>three</li></ol>")
                           << none;
    // A character beyond U+FFFF takes two units in a QString: U+1F600 has length 2, and the joined
    // pair at the end 2 + 1 + 2 = 5. The runs have to count in the same units as the text.
    QTest::newRow("emoji and other surrogate pairs") << QStringLiteral(
        "<p>a \U0001F600 <b>\U0001D11E</b> b</p><p>\U0001F469\u200D\U0001F4BB</p>")
                                                     << none;
    QTest::newRow("an image") << QStringLiteral("<p>x<img src=\"missing.png\">y</p>") << none;
    // toPlainText() gives a newline for the line break and an ordinary space for the no-break one,
    // so the attributed string has to do the same.
    QTest::newRow("line breaks and no-break spaces")
        << QStringLiteral("<p>a<br>b&nbsp;c</p>") << none;
    QTest::newRow("empty") << QString() << none;
    // After insertFrame() the cursor is inside the new frame, so "in" lands there. Moving to the
    // end leaves the frame again, which puts "end" behind it.
    QTest::newRow("a frame inserted") << QString() << DocumentSetup([](QTextDocument *document) {
        QTextCursor cursor(document);
        cursor.insertText(QStringLiteral("out"));
        cursor.insertFrame(QTextFrameFormat());
        cursor.insertText(QStringLiteral("in"));
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("end"));
    });
}

void TextAndFontsTest::textViewsReachOcellanWhateverTheirDocument()
{
    QFETCH(QString, html);
    QFETCH(DocumentSetup, setup);
    QWidget window;
    auto *browser = new QTextBrowser;
    browser->setHtml(html);
    // Runs after setHtml(), which replaces the whole content of the document.
    setup(browser->document());
    (new QVBoxLayout(&window))->addWidget(browser);

    ArchivingPeer peer;
    const QVariant value = peer.propertiesInTree(browser).value(attributedStringKey);
    QVERIFY2(value.canConvert<platform::AttributedString>(), qPrintable(platform::describe(value)));
    const auto string = value.value<platform::AttributedString>();
    QCOMPARE(string.string, browser->toPlainText());
    QVERIFY(platform::attributedstrings::runsCoverText(string));
    // An empty text may have no runs at all, but any other must have at least one.
    QVERIFY(!string.runs.isEmpty() || string.string.isEmpty());
}

// A font's face travels in its name, and the font editor shows it as the target draws it.
void TextAndFontsTest::fontsTravelWithTheirFace_data()
{
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("face");
    // The face is appended straight to the family, so it brings its own leading space: the bold
    // row expects the family, " Bold" and " 9", the regular one just the family and " 9".
    QTest::newRow("regular") << false << false << QString();
    QTest::newRow("bold") << true << false << QStringLiteral(" Bold");
    QTest::newRow("italic") << false << true << QStringLiteral(" Italic");
    QTest::newRow("bold italic") << true << true << QStringLiteral(" Bold Italic");
}

void TextAndFontsTest::fontsTravelWithTheirFace()
{
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QString, face);
    QFont font = QApplication::font();
    font.setPointSize(9);
    // Set even when false, so that the style of the application's default font has no say in the
    // result.
    font.setBold(bold);
    font.setItalic(italic);
    QWidget window;
    QLabel *label = labelIn(&window, font);

    ArchivingPeer peer;
    const QVariant value = peer.propertiesInTree(label).value(fontKey);
    QCOMPARE(shownFont(value), font.family() + face + QStringLiteral(" 9"));
}

// A font sized in pixels (a style sheet's or a document's "px") is reported in points at the
// screen's resolution, the size the target draws it at, not its pixels taken for points.
void TextAndFontsTest::fontSizedInPixelsTravelsInPoints()
{
    QFont font = QApplication::font();
    font.setPixelSize(16);
    QWidget window;
    QLabel *label = labelIn(&window, font);

    ArchivingPeer peer;
    const QVariant value = peer.propertiesInTree(label).value(fontKey);
    // A point is 1/72 of an inch. At 96 dots per inch, 16 pixels make 16 * 72 / 96 = 12 points.
    const double points = 16 * 72.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    QCOMPARE(value.value<platform::Font>().size, points);
}

// A face chosen in the font editor is drawn by the target, and comes back as chosen.
void TextAndFontsTest::chosenFacesReachTheTarget_data()
{
    QTest::addColumn<bool>("boldBefore");
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("italic");
    QTest::newRow("italic") << false << QStringLiteral("Italic") << int(QFont::Normal) << true;
    QTest::newRow("bold") << false << QStringLiteral("Bold") << int(QFont::Bold) << false;
    QTest::newRow("bold italic") << false << QStringLiteral("Bold Italic") << int(QFont::Bold)
                                 << true;
    // The one row that starts from a bold label: choosing the regular face must take the weight
    // away again, not just add nothing.
    QTest::newRow("regular again")
        << true << FontDescription::regularFace() << int(QFont::Normal) << false;
    QTest::newRow("light") << false << QStringLiteral("Light") << int(QFont::Light) << false;
}

void TextAndFontsTest::chosenFacesReachTheTarget()
{
    QFETCH(bool, boldBefore);
    QFETCH(QString, face);
    QFETCH(int, weight);
    QFETCH(bool, italic);
    QFont font = QApplication::font();
    font.setBold(boldBefore);
    QWidget window;
    QLabel *label = labelIn(&window, font);

    ArchivingPeer peer;
    // The result is not used. The read comes first so that the session has met the label before
    // set() asks for its index.
    peer.propertiesInTree(label);
    const FontDescription chosen { font.family(), face, 11 };
    peer.set(label, fontKey, QVariant::fromValue(chosen.toFont()));
    QCOMPARE(label->font().weight(), QFont::Weight(weight));
    QCOMPARE(label->font().italic(), italic);
    // font() repeats what was asked for, while QFontInfo describes the font actually found for it,
    // so this shows that the slant is really drawn.
    QCOMPARE(QFontInfo(label->font()).italic(), italic);
    QCOMPARE(label->font().pointSizeF(), 11.0);
    // Reads the tree a second time, which closes the circle: the editor's text for the reported
    // font must equal that of the choice.
    QCOMPARE(shownFont(peer.propertiesInTree(label).value(fontKey)), chosen.text());
}

} // namespace

QTEST_MAIN(TextAndFontsTest)
#include "tst_textandfonts.moc"
