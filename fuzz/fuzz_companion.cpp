// Feeds arbitrary bytes to the companion as Ocellan's side of a connection would send them: cut
// into frames and decoded with the companion's own bounds, and every decoded message handed to
// a fresh session's handler against a small widget tree, in process. Every answer is built and
// archived as the connection would; nothing may crash, throw or trip a sanitizer.
//
// With OCELLAN_FUZZ_WRITE_SEEDS=folder the target writes its seed inputs to folder/companion and,
// for fuzz_interfaceserver, the session's answers to them to folder/interface, and exits.
#include "companion/core/base/peerlimits.h"
#include "companion/core/link/companionconnection.h"
#include "companion/core/link/companionsession.h"
#include "platform/valuetypes.h"
#include "wire/messagereader.h"
#include "wire/messagewriter.h"
#include "wire/names.h"
#include "wire/typesfactory.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

QVariantMap command(const char *name, QVariantMap arguments = {})
{
    arguments.insert(wire::key::command, text(name));
    return arguments;
}

// The application and the types table, made once for the whole run.
struct Host
{
    Host()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Every refused message logs; the fuzzer's own output stays readable.
        QLoggingCategory::setFilterRules(QStringLiteral("ocellan.*=false"));
        static int argc = 1;
        static char name[] = "fuzz_companion";
        static char *argv[] = { name, nullptr };
        application = std::make_unique<QApplication>(argc, argv);
        setTypes = command("set-types", { { wire::key::types, PZTypesFactory().createTypes() } });
    }

    std::unique_ptr<QApplication> application;
    QVariantMap setTypes;
};

Host &host()
{
    static Host instance;
    return instance;
}

// A window with one control of each common kind, made anew for every input so that no edit of
// one input changes the next.
std::unique_ptr<QWidget> makeWindow()
{
    auto window = std::make_unique<QWidget>();
    window->setObjectName(text("window"));
    auto *layout = new QVBoxLayout(window.get());
    layout->addWidget(new QPushButton(text("Button")));
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setTickPosition(QSlider::TicksBelow);
    layout->addWidget(slider);
    layout->addWidget(new QLineEdit(text("Edit")));
    auto *combo = new QComboBox;
    combo->addItems({ text("One"), text("Two") });
    layout->addWidget(combo);
    layout->addWidget(new QSpinBox);
    layout->addWidget(new QLabel(text("Label")));
    layout->addWidget(new QCheckBox(text("Check")));
    layout->addWidget(new QProgressBar);
    window->resize(200, 300);
    return window;
}

// The session's answers are archived as the connection would; with `answers`, they are also
// collected there as frames, the first one the session's greeting.
void run(const QByteArray &bytes, QByteArray *answers = nullptr)
{
    Host &shared = host();
    const std::unique_ptr<QWidget> window = makeWindow();
    companion::CompanionSession session([answers](const companion::Reply &reply) {
        platform::Error error;
        const QByteArray frame = wire::encodeMessage(reply.message(), &error);
        if (answers)
            *answers += frame;
    });
    session.setTreeSlice(std::chrono::minutes(1));
    if (answers)
        session.start();
    session.receive(shared.setTypes);

    wire::MessageReader reader(companion::CompanionConnection::maxPayloadLength,
        companion::limits::incomingArchiveLimits());
    reader.feed(bytes);
    while (reader.hasMessage()) {
        const wire::Message message = reader.takeMessage();
        if (!message.error)
            session.receive(message.value);
    }
    // Tree reads that were queued run now.
    for (int pass = 0; pass < 4 && session.isReadingTree(); ++pass)
        QCoreApplication::processEvents();
}

QByteArray frame(const QVariantMap &message)
{
    return wire::encodeMessage(message);
}

// Inputs that reach each handler: the tree first, so that indexes name components.
void writeSeeds(const QString &corpus)
{
    const QString folder = corpus + QStringLiteral("/companion");
    const QString answersFolder = corpus + QStringLiteral("/interface");
    QDir().mkpath(folder);
    QDir().mkpath(answersFolder);
    const QByteArray tree = frame(command("get-components"));
    const auto component = [](int index) {
        return QVariantMap { { wire::key::component, index } };
    };
    const auto setProperty = [](int index, const char *key, const QVariant &value) {
        return command("set-property",
            { { wire::key::component, index }, { wire::key::key, text(key) },
                { wire::key::value, value } });
    };
    QByteArray properties = tree;
    QByteArray images = tree;
    for (int index = 1; index <= 12; ++index) {
        properties += frame(command("get-properties", component(index)));
        images += frame(command("get-image", component(index)));
    }
    QByteArray edits = tree;
    for (int index = 1; index <= 12; ++index) {
        edits += frame(setProperty(index, "title", text("Changed")));
        edits += frame(setProperty(index, "minValue", -2147483647));
        edits += frame(setProperty(index, "maxValue", 2147483647));
        edits += frame(setProperty(index, "numberOfTickMarks", 2147483647));
        edits += frame(setProperty(
            index, "frame", QVariant::fromValue(platform::Rect { { 10, 10 }, { 120, 40 } })));
        edits += frame(setProperty(index, "stringValue", text("text")));
        edits += frame(setProperty(index, "enabled", false));
    }
    const QByteArray selection = tree
        + frame(command("select-components", { { wire::key::components, QVariantList { 3 } } }))
        + frame(command("set-selection-mode", { { wire::key::enabled, true } }))
        + frame(command("get-image-resources")) + frame(command("get-sound-resources"));
    const QList<std::pair<const char *, QByteArray>> seeds {
        { "properties", properties },
        { "images", images },
        { "edits", edits },
        { "selection", selection },
    };
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    };
    for (const auto &[name, bytes] : seeds) {
        write(folder + QStringLiteral("/companion-%1.bin").arg(text(name)), bytes);
        QByteArray answers;
        run(bytes, &answers);
        write(answersFolder + QStringLiteral("/answers-%1.bin").arg(text(name)), answers);
    }
}

} // namespace

// Qt keeps the fonts the widgets loaded in a cache of the main thread that it never frees, so
// the leak check at exit would always report them. libFuzzer still checks every input for leaks.
extern "C" const char *__lsan_default_options()
{
    return "leak_check_at_exit=0";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    host();
    const QString seeds = qEnvironmentVariable("OCELLAN_FUZZ_WRITE_SEEDS");
    if (!seeds.isEmpty()) {
        writeSeeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        run(bytes);
    } catch (...) {
        std::abort();
    }
    return 0;
}
