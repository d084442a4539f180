#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <source_location>

// Programming errors. An assertion that fails throws InternalInconsistency with the exact
// text of the failure, so tests can match it, and the file and line of the assertion, which
// the guarded call that catches it reports with the text; in a destructor, where nothing may be
// thrown, the same text goes to the caught-failure handler instead.
namespace platform {

class InternalInconsistency : public std::exception
{
public:
    explicit InternalInconsistency(
        QString reason, std::source_location location = std::source_location::current());
    const QString &reason() const { return m_reason; }
    // Where the assertion failed, as "src/module/file.cpp:42".
    QString location() const;
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_reason;
    QByteArray m_utf8;
    std::source_location m_location;
};

// Throws for the assertion at the caller's file and line.
[[noreturn]] void raiseInternalInconsistency(
    const QString &reason, std::source_location location = std::source_location::current());

// Where a failure goes that cannot be thrown on: one found in a destructor, and one that a
// guarded call (platform/guardedcall.h) caught before it reached the event loop. The default
// writes the text to the log; tests install their own to capture it. Returns the previous
// handler.
using CaughtFailureHandler = std::function<void(const QString &reason)>;
CaughtFailureHandler setCaughtFailureHandler(CaughtFailureHandler handler);
void reportCaughtFailure(const QString &reason);

} // namespace platform

// Fails with "Invalid parameter not satisfying: <condition>" when the condition is false.
#define PZParameterAssert(condition) PZParameterAssertText(condition, #condition)

// The same with the condition's text given, where the wire or the tests fix its wording.
#define PZParameterAssertText(condition, text)                                                     \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::platform::raiseInternalInconsistency(                                                \
                QStringLiteral("Invalid parameter not satisfying: %1").arg(QStringLiteral(text))); \
    } while (false)

// Fails with the given message (already formatted) when the condition is false.
#define PZAssert(condition, message)                                                               \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::platform::raiseInternalInconsistency(message);                                       \
    } while (false)
