// What a large rich text costs Ocellan, from its bytes on the wire to the inspector's text view.
//
// For each text (one line of 100,000, 300,000 and 1,000,000 characters; 100,000 characters in
// as many runs; 60,000 runs that take 20,000 sets of attributes in turn): the time to archive it
// (the target's side) and to decode it (the connection's decode queue), the resident memory the
// decoded value holds, and the rich-text editor showing it: the longest block of the event loop
// while the value is shown, replaced by a short one and shown again (a selection passing it),
// with the resident memory the editor holds meanwhile.
//
//   bench_attributedtext [--rounds N]
#include "benchoptions.h"
#include "eventloopprobe.h"

#include "inspector/inspectorattributedstringproperty.h"
#include "inspector/inspectortextview.h"
#include "objectmodel/object.h"
#include "platform/keyedarchiver.h"
#include "platform/keyedunarchiver.h"
#include "platform/valuetypes.h"
#include "support/testkit/largetexts.h"
#include "support/testkit/processmemory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QVBoxLayout>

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
            const QString expected = shown.value<AttributedString>().string.left(16);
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
    };
    for (const Case &text : cases)
        runCase(text, rounds);
    return 0;
}

#include "bench_attributedtext.moc"
