#include "platform/processname.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>

namespace platform {

namespace {

// How one kind of interpreter reads the options before its script. Word lists are separated by
// and start and end with spaces. Letters apply where options cluster ("-uW ignore"); words are
// whole options ("--require", or "-r" where options do not cluster).
struct InterpreterOptions
{
    // The executable's name without its version: "python" for "python3.11".
    const char *names;
    bool clusters;
    // Whether options may also start with "+" (a shell's "+o name").
    bool plusOptions;
    // Letters and words whose value is the rest of the cluster or else the next argument.
    const char *valueLetters;
    const char *valueWords;
    // Letters whose value, if any, is the rest of the cluster only ("-MPOSIX", "-x").
    const char *attachedLetters;
    // Options after which the interpreter runs code from its command line or standard input,
    // not a script.
    const char *codeLetters;
    const char *codeWords;
    // Options whose value is the script or module run: it names the process.
    const char *scriptLetters;
    const char *scriptWords;
};

const std::array<InterpreterOptions, 10> interpreterTable { {
    { " python pypy ", true, false, "WX", " --check-hash-based-pycs ", "", "c", "", "m", "" },
    { " node nodejs ", false, false, "",
        " -r --require -C --conditions --import --loader --experimental-loader --input-type "
        "--title --env-file --env-file-if-exists --icu-data-dir --openssl-config "
        "--redirect-warnings --diagnostic-dir --report-dir --report-directory "
        "--report-filename --report-signal --cpu-prof-dir --cpu-prof-name --cpu-prof-interval "
        "--heap-prof-dir --heap-prof-name --heap-prof-interval --heapsnapshot-signal "
        "--heapsnapshot-near-heap-limit --disable-proto --disable-warning --dns-result-order "
        "--experimental-default-type --experimental-policy --policy-integrity "
        "--experimental-sea-config --snapshot-blob --build-snapshot-config "
        "--max-http-header-size --secure-heap --secure-heap-min --tls-cipher-list --tls-keylog "
        "--trace-event-categories --trace-event-file-pattern --unhandled-rejections "
        "--use-largepages --watch-path --inspect-port --debug-port --inspect-publish-uid "
        "--allow-fs-read --allow-fs-write --test-name-pattern --test-reporter "
        "--test-reporter-destination --test-concurrency --test-shard --test-timeout ",
        "", "", " -e --eval -p --print -pe ", "", "" },
    { " perl ", true, false, "I", "", "MmxiDdCFV", "eE", "", "", "" },
    { " ruby ", true, false, "ICEr",
        " --encoding --external-encoding --internal-encoding --enable --disable ", "xFKTW", "e", "",
        "", "" },
    { " lua ", true, false, "l", "", "", "e", "", "", "" },
    { " luajit ", true, false, "lj", "", "O", "eb", "", "", "" },
    { " tclsh wish ", false, false, "",
        " -encoding -colormap -display -geometry -name -use -visual ", "", "", "", "", "" },
    { " php ", true, false, "cdzSt", "", "", "rBRE", " --rf --rc --re --rz --ri ", "fF", "" },
    { " bash sh dash zsh ksh ", true, true, "oO", " --rcfile --init-file ", "", "cs", "", "", "" },
    { " gjs ", true, false, "I", " --include-path --coverage-prefix --coverage-output ", "", "c",
        " --command ", "m", " --module " },
} };

bool isListed(const char *list, QStringView item)
{
    return !item.isEmpty() && QLatin1StringView(list).contains(QStringLiteral(" %1 ").arg(item));
}

// The options of an interpreter that runs a script named on its command line, with a version
// or not; none for any other program.
const InterpreterOptions *interpreterOptions(const QString &executableName)
{
    static const QRegularExpression versioned(QStringLiteral("^([a-z]+?)[0-9.]*$"));
    const QRegularExpressionMatch match = versioned.match(executableName);
    if (!match.hasMatch())
        return nullptr;
    const QString name = match.captured(1);
    for (const InterpreterOptions &options : interpreterTable) {
        if (isListed(options.names, name))
            return &options;
    }
    return nullptr;
}

// The name a script's path or a module gives the process.
QString scriptName(const QString &script)
{
    return script.isEmpty() ? QString() : QFileInfo(script).fileName();
}

// Reads the command line of an interpreter: the script it runs, or empty when it runs code
// given otherwise.
class CommandLineReader
{
public:
    CommandLineReader(const InterpreterOptions &options, const QStringList &commandLine)
        : m_options(options)
        , m_commandLine(commandLine)
    { }

    QString script()
    {
        for (m_index = 1; m_index < m_commandLine.size(); ++m_index) {
            const QString &argument = m_commandLine.at(m_index);
            if (argument == u"--")
                return scriptName(next());
            if (argument == u"-")
                return {};
            const bool option
                = argument.startsWith(u'-') || (m_options.plusOptions && argument.startsWith(u'+'));
            if (!option) {
                if (!argument.isEmpty())
                    return scriptName(argument);
                continue;
            }
            const Outcome outcome
                = argument.startsWith(QLatin1StringView("--")) || !m_options.clusters
                ? readWord(argument)
                : readCluster(argument);
            if (outcome == Outcome::Script)
                return m_script;
            if (outcome == Outcome::Code)
                return {};
        }
        return {};
    }

private:
    enum class Outcome { Option, Script, Code };

    // The next argument, taken as an option's value.
    QString next()
    {
        ++m_index;
        return m_index < m_commandLine.size() ? m_commandLine.at(m_index) : QString();
    }

    // A whole-word option, its value after "=" or in the next argument.
    Outcome readWord(const QString &argument)
    {
        const qsizetype equals = argument.indexOf(u'=');
        const QStringView word = QStringView(argument).left(equals);
        if (isListed(m_options.codeWords, word))
            return Outcome::Code;
        if (isListed(m_options.scriptWords, word)) {
            m_script = scriptName(equals >= 0 ? argument.mid(equals + 1) : next());
            return Outcome::Script;
        }
        if (isListed(m_options.valueWords, word) && equals < 0)
            next();
        return Outcome::Option;
    }

    // Single letters after one "-", the last of them perhaps with its value.
    Outcome readCluster(const QString &argument)
    {
        for (qsizetype at = 1; at < argument.size(); ++at) {
            const QStringView letter = QStringView(argument).mid(at, 1);
            const QString rest = argument.mid(at + 1);
            const auto has
                = [&](const char *letters) { return QLatin1StringView(letters).contains(letter); };
            if (has(m_options.codeLetters))
                return Outcome::Code;
            if (has(m_options.scriptLetters)) {
                m_script = scriptName(rest.isEmpty() ? next() : rest);
                return Outcome::Script;
            }
            if (has(m_options.valueLetters)) {
                if (rest.isEmpty())
                    next();
                return Outcome::Option;
            }
            if (has(m_options.attachedLetters))
                return Outcome::Option;
        }
        return Outcome::Option;
    }

    const InterpreterOptions &m_options;
    const QStringList &m_commandLine;
    qsizetype m_index = 1;
    QString m_script;
};

} // namespace

QString processName(const QString &executablePath, const QStringList &commandLine)
{
    const QString executableName = QFileInfo(executablePath).fileName();
    const InterpreterOptions *options = interpreterOptions(executableName);
    if (!options)
        return executableName;
    const QString script = CommandLineReader(*options, commandLine).script();
    return script.isEmpty() ? executableName : script;
}

QStringList commandLineArguments(const QByteArray &procCommandLine)
{
    QStringList arguments;
    if (procCommandLine.isEmpty())
        return arguments;
    for (const QByteArray &argument : procCommandLine.split('\0'))
        arguments.append(QString::fromLocal8Bit(argument));
    if (procCommandLine.endsWith('\0'))
        arguments.removeLast();
    return arguments;
}

QString processName()
{
    QFile commandLine(QStringLiteral("/proc/self/cmdline"));
    const QByteArray bytes
        = commandLine.open(QIODevice::ReadOnly) ? commandLine.readAll() : QByteArray();
    return processName(QCoreApplication::applicationFilePath(), commandLineArguments(bytes));
}

} // namespace platform
