// What a large rich text costs Ocellan, from its bytes on the wire to the inspector's text view.
//
// For each text (one line of 100,000, 300,000 and 1,000,000 characters; 100,000 characters in
// as many runs; 60,000 runs that take 20,000 sets of attributes in turn): the time to archive it
// (the target's side) and to decode it (the connection's decode queue), the resident memory the
// decoded value holds, and the rich-text editor showing it: the longest block of the event loop
// while the value is shown, replaced by a short one and shown again (a selection passing it),
// with the resident memory the editor holds meanwhile. Then texts each of whose numbers is within
// its bound, which add up to a layout that never finishes or takes seconds: 10 paragraphs of
// spacing 1e6, 2,048 of spacing 8,192, 2,048 lines at 5,000 points, 1,024 runs of missing font
// families, 1,024 runs of 400 to 1,423 points and one paragraph of 1,024 runs of 10 to 380
// points, which the editor shows clamped, and ten frame markers of spacing 1e6, which it shows
// as stand-ins; the time the companion takes to judge a peer's write of such a text into a text
// view of 32,768 lines (and refuse it), and of a plain letter typed after them; and the time it
// takes to refuse 2,000 writes of a number to a text view of 30,000 colour spans.
//
//   bench_attributedtext [--rounds N]
#include "benchoptions.h"
#include "eventloopprobe.h"

#include "companion/core/admission/attributedtext.h"
#include "companion/core/keys/propertymapping.h"
#include "companion/core/keys/sidegeometry.h"
#include "companion/core/mapping/componentref.h"
#include "companion/core/mapping/popuprows.h"
#include "companion/core/mapping/typescatalog.h"
#include "inspector/inspectorattributedstringproperty.h"
#include "inspector/inspectortextview.h"
#include "objectmodel/object.h"
#include "platform/attributedstrings.h"
#include "platform/keyedarchiver.h"
#include "platform/keyedunarchiver.h"
#include "platform/valuetypes.h"
#include "support/testkit/largetexts.h"
#include "support/testkit/processmemory.h"
#include "wire/typesfactory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using platform::AttributedString;

// Holds the one value the editor shows, as a selected component would.
class TextOwner : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(QVariant text READ text WRITE setText)

public:
    QVariant text() const { return m_text; }
    void setText(const QVariant &text) { setValueAndNotify(m_text, text, QStringLiteral("text")); }

private:
    QVariant m_text;
};

double mebibytes(qint64 bytes)
{
    return double(bytes) / (1024 * 1024);
}

struct Case
{
    const char *name;
    std::function<AttributedString()> make;
};

void runCase(const Case &text, int rounds)
{
    const QVariant value = QVariant::fromValue(text.make());
    QElapsedTimer clock;
    clock.start();
    platform::Error error;
    const QByteArray bytes = platform::archivedData(value, &error);
    const qint64 archived = clock.elapsed();
    if (error) {
        std::printf("%s: not archived: %s\n", text.name, qPrintable(error.localizedDescription()));
        return;
    }
    const qint64 beforeDecoding = testkit::residentBytes();
    clock.restart();
    QVariant decoded = platform::unarchivedObject(bytes, &error);
    const qint64 decodedIn = clock.elapsed();
    const qint64 decodedBytes = testkit::residentBytes() - beforeDecoding;
    if (error) {
        std::printf("%s: not decoded: %s\n", text.name, qPrintable(error.localizedDescription()));
        return;
    }

    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    TextOwner owner;
    auto *editor = new PZInspectorAttributedStringProperty(&owner);
    editor->setParent(&host);
    editor->setKeyPath(QStringLiteral("text"));
    layout->addWidget(editor->view());
    host.resize(260, 600);
    host.show();
    bench::waitFor([&] { return editor->isViewInstalled(); }, 5000);
    const QVariant other = QVariant::fromValue(AttributedString { QStringLiteral("short"), {} });
    const qint64 beforeShowing = testkit::residentBytes();
    qint64 mostShown = 0;
    bench::EventLoopProbe probe;
    probe.start();
    for (int round = 0; round < rounds; ++round) {
        for (const QVariant &shown : { decoded, other }) {
            owner.setText(shown);
            // Frame markers show as stand-ins.
            QString expected = shown.value<AttributedString>().string.left(16);
            std::replace_if(expected.begin(), expected.end(),
                &platform::attributedstrings::isFrameMarker, QChar(QChar::ReplacementCharacter));
            bench::waitFor(
                [&] { return editor->textView()->toPlainText().startsWith(expected); }, 600000);
            mostShown = std::max(mostShown, testkit::residentBytes() - beforeShowing);
        }
    }
    probe.stop();
    std::printf("%-40s %7.1f MB  archived %6lld ms  decoded %6lld ms (+%5.1f MiB)  shown: longest "
                "block %7.1f ms (CPU %7.1f ms), +%5.1f MiB\n",
        text.name, double(bytes.size()) / 1e6, archived, decodedIn, mebibytes(decodedBytes),
        probe.longestGapMilliseconds(), probe.longestCpuMilliseconds(), mebibytes(mostShown));
}

// What the companion does with a peer's costly document: it judges the write against the text
// view's document and refuses it, as the target's event loop runs it.
struct Write
{
    const char *name;
    std::function<QVariant()> make;
};

void runWrite(const Write &write, int rounds)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("x\n").repeated(32'768));
    const QVariant value = write.make();
    const auto string = value.value<AttributedString>();
    QString refusal;
    qint64 longest = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        refusal = companion::attributedtext::refusal(string, document);
        if (refusal.isEmpty())
            refusal = companion::attributedtext::costRefusal(string, document);
        longest = std::max(longest, clock.nsecsElapsed());
    }
    std::printf("%-52s judged in %7.2f ms: %s\n", write.name, double(longest) / 1e6,
        refusal.isEmpty() ? "written" : qPrintable(refusal.left(60)));
}

// What a peer's write of a value of another kind costs the companion: the number 1, written
// again and again to a text view holding the application's own document of 30,000 colour
// spans, and refused each time.
void runWritesOfAnotherKind(int writes)
{
    QTextEdit edit;
    QTextCursor cursor(edit.document());
    QTextCharFormat red;
    red.setForeground(Qt::red);
    for (int i = 0; i < 30'000; ++i) {
        if (i > 0 && i % 50 == 0)
            cursor.insertBlock();
        cursor.insertText(QStringLiteral("ab"), i % 2 ? red : QTextCharFormat());
    }
    companion::TypesCatalog catalog;
    catalog.load(PZTypesFactory().createTypes());
    const companion::ComponentRef ref { &edit };
    companion::popups::PopUpChoicesBefore choices;
    companion::SideGeometryLedger sides;
    QElapsedTimer clock;
    clock.start();
    int refused = 0;
    for (int i = 0; i < writes; ++i) {
        refused += companion::properties::write(
                       ref, QStringLiteral("pzAttributedString"), 1, catalog, choices, sides)
                       .result
            == companion::properties::WriteResult::BadValue;
    }
    const double total = double(clock.nsecsElapsed()) / 1e6;
    std::printf("%d writes of the number 1 to a text view of 30,000 colour spans: %d refused in "
                "%.1f ms, %.3f ms each\n",
        writes, refused, total, total / writes);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rounds = bench::roundsOption(app.arguments(), 2);
    const Case cases[] = {
        { "one line of 100,000 characters", [] { return testkit::oneLineText(100'000); } },
        { "one line of 300,000 characters", [] { return testkit::oneLineText(300'000); } },
        { "one line of 1,000,000 characters", [] { return testkit::oneLineText(1'000'000); } },
        { "100,000 runs", [] { return testkit::textOfRuns(100'000, 2); } },
        { "60,000 runs of 20,000 attribute sets",
            [] { return testkit::textOfRuns(60'000, 20'000); } },
        { "10 paragraphs of spacing 1e6",
            [] { return testkit::paragraphsWith(10, QStringLiteral("NSParagraphSpacing"), 1e6); } },
        { "2,048 paragraphs of spacing 8,192",
            [] {
                return testkit::paragraphsWith(2048, QStringLiteral("NSParagraphSpacing"), 8192);
            } },
        { "2,048 lines at 5,000 pt", [] { return testkit::linesAtSizes(2048, { 5000 }); } },
        { "1,024 runs of missing families", [] { return testkit::runsOfMissingFamilies(1024); } },
        { "1,024 runs of 400 to 1,423 pt",
            [] {
                QList<double> sizes;
                for (int size = 400; size < 1424; ++size)
                    sizes.append(size);
                return testkit::linesAtSizes(2048, sizes, 2);
            } },
        { "4,096 characters in one paragraph, 1,024 runs of 10 to 380 pt",
            [] { return testkit::paragraphOfSizes(1024, 10, 380); } },
        { "10 frame markers of spacing 1e6",
            [] {
                AttributedString text
                    = testkit::paragraphsWith(10, QStringLiteral("NSParagraphSpacing"), 1e6);
                text.string.replace(u'\n', QChar(0xfdd0));
                return text;
            } },
    };
    for (const Case &text : cases)
        runCase(text, rounds);
    QList<double> sizes;
    for (int size = 8; size < 408; ++size)
        sizes.append(size);
    const Write writes[] = {
        { "32,768 lines at 512 pt",
            [] { return QVariant::fromValue(testkit::linesAtSizes(32'768, { 512 })); } },
        { "1,024 paragraphs of spacing 8,192",
            [] {
                return QVariant::fromValue(
                    testkit::paragraphsWith(1024, QStringLiteral("NSParagraphSpacing"), 8192));
            } },
        { "32,768 lines in 1,024 runs of 8 to 407 pt",
            [&] { return QVariant::fromValue(testkit::linesAtSizes(32'768, sizes, 32)); } },
        { "16 lines of 4,095 tabs with 256 tab stops",
            [] { return QVariant::fromValue(testkit::linesOfTabs(16, 4095, 256)); } },
        { "32,768 paragraphs given 256 tab stops",
            [] { return QVariant::fromValue(testkit::linesOfTabs(32'768, 0, 256)); } },
        { "one run of 13 pt over 32,768 lines",
            [] { return QVariant::fromValue(testkit::linesAtSizes(32'768, { 13 })); } },
        { "1,024 runs of missing families",
            [] { return QVariant::fromValue(testkit::runsOfMissingFamilies(1024)); } },
        // A text without runs is priced as the document will hold it, which reads all of it.
        { "a plain letter typed after the 32,768 lines",
            [] {
                return QVariant::fromValue(
                    AttributedString { QStringLiteral("x\n").repeated(32'768) + u'y', {} });
            } },
    };
    for (const Write &write : writes)
        runWrite(write, rounds);
    runWritesOfAnotherKind(2000);
    return 0;
}

#include "bench_attributedtext.moc"
