/*
 * Runs the sample as a child process and drives its widgets over a local socket, one frame out and
 * one frame back for each request. start has to succeed first, as it takes the connection the
 * sample makes. The widget calls go through request, which turns a refusal, a silence or a lost
 * connection into an empty optional and keeps the reason in m_lastError.
 */
#include "sampleprocess.h"

#include "controlframes.h"
#include "testkit/testpaths.h"

#include <QColor>
#include <QLocalSocket>
#include <QRect>
#include <QTest>

SampleProcess::SampleProcess() = default;

SampleProcess::~SampleProcess()
{
    stop();
}

bool SampleProcess::start(quint16 port, const QProcessEnvironment &environment)
{
    // The server listens before the process starts, since its name is handed over in the
    // environment.
    if (!m_folder.isValid() || !m_server.listen(m_folder.filePath(QStringLiteral("control"))))
        return false;
    QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
    all.insert(QStringLiteral("OCELLAN_ADDRESS"), QStringLiteral("127.0.0.1:%1").arg(port));
    all.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    all.insert(QStringLiteral("OCELLAN_SAMPLE_CONTROL"), m_server.fullServerName());
    // Inserted last, so the caller's variables win over the ones set above.
    all.insert(environment);
    m_process.setProcessEnvironment(all);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setProgram(testkit::binaryPath(QStringLiteral("companion/ocellan-sample")));
    m_process.start();
    // After a failure here the process may still be running; stop or the destructor ends it.
    if (!m_process.waitForStarted()
        || !QTest::qWaitFor([this] { return m_server.hasPendingConnections(); }, 20000))
        return false;
    m_control = m_server.nextPendingConnection();
    return true;
}

void SampleProcess::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
    // Deleting the socket clears the QPointer, so a second stop deletes nothing and a later
    // request fails at once.
    delete m_control;
    m_server.close();
}

std::optional<QVariantList> SampleProcess::request(const QVariantList &frame)
{
    if (!m_control) {
        m_lastError = QStringLiteral("the sample is not under control");
        return std::nullopt;
    }
    controlframes::write(m_control, frame);
    std::optional<QVariantList> answer;
    // The wait runs the event loop, in which the socket can go away, so the pointer is tested at
    // each poll.
    const bool answered = QTest::qWaitFor(
        [&] { return m_control && (answer = controlframes::read(m_control)).has_value(); }, 10000);
    if (!answered) {
        m_lastError = QStringLiteral("the sample did not answer %1").arg(frame.value(0).toString());
        return std::nullopt;
    }
    // The first value tells success and the second is the result or the reason: true and 42, or
    // false and a message. A success does not clear an earlier m_lastError.
    if (!answer->value(0).toBool()) {
        m_lastError = answer->value(1).toString();
        return std::nullopt;
    }
    return answer;
}

// Any answered value counts, even false, as only a refused request means there is no such widget.
bool SampleProcess::hasWidget(const QString &widget)
{
    return request({ QStringLiteral("get"), widget, QStringLiteral("isWindow") }).has_value();
}

bool SampleProcess::isWindow(const QString &widget)
{
    const std::optional<QVariantList> answer
        = request({ QStringLiteral("get"), widget, QStringLiteral("isWindow") });
    return answer && answer->value(1).toBool();
}

// An invalid variant stands for a failed request.
QVariant SampleProcess::value(const QString &widget, const QString &name)
{
    const std::optional<QVariantList> answer = request({ QStringLiteral("get"), widget, name });
    return answer ? answer->value(1) : QVariant();
}

bool SampleProcess::setValue(const QString &widget, const QString &name, const QVariant &value)
{
    return request({ QStringLiteral("set"), widget, name, value }).has_value();
}

bool SampleProcess::restore()
{
    return request({ QStringLiteral("restore") }).has_value();
}

bool SampleProcess::setPaletteColor(QPalette::ColorRole role, const QColor &color)
{
    return request({ QStringLiteral("palette"), int(role), color }).has_value();
}

bool SampleProcess::placeLabel(const QString &name, const QString &text, const QRect &rect)
{
    return request({ QStringLiteral("label"), name, text, rect }).has_value();
}

bool SampleProcess::placeFixedTitlesTree(
    const QString &name, const QStringList &titles, const QRect &rect)
{
    return request({ QStringLiteral("fixedTitlesTree"), name, titles, rect }).has_value();
}
