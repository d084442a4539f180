#pragma once

#include "platform/log.h"
#include "platform/ratebudget.h"

#include <QLoggingCategory>
#include <QString>

#include <utility>

namespace platform {

// The lines one source of diagnostics (a peer) may write: a burst, then a steady rate. Lines
// past it are counted instead of written, and the next line written is preceded by one telling
// how many were left out, so that a flood neither fills the log nor keeps the process busy
// writing it. The lines are a RateBudget's cost, one each. Used on one thread.
class LogBudget
{
public:
    explicit LogBudget(int burst = 200, int perSecond = 20, RateBudget::Clock clock = {});

    // Whether a line may be written now; counts it as left out otherwise.
    bool take();
    // The lines left out since the last line written, and forgets them.
    qint64 takeLeftOut() { return std::exchange(m_leftOut, 0); }
    qint64 leftOut() const { return m_leftOut; }

private:
    RateBudget m_lines;
    qint64 m_leftOut = 0;
};

// The same, after a line telling how many lines were left out before it, when any were.
void writeLog(const QLoggingCategory &category, const char *sourceFile, int line,
    const QString &text, qint64 leftOut);

} // namespace platform

// PZLogWithin(connectionLog, budget, text): the same within a LogBudget; the text is not even
// made for a line left out.
#define PZLogWithin(category, budget, text)                                                        \
    do {                                                                                           \
        if (::platform::LogBudget &pzBudget = (budget);                                            \
            category().isWarningEnabled() && pzBudget.take())                                      \
            ::platform::writeLog(category(), __FILE__, __LINE__, (text), pzBudget.takeLeftOut());  \
    } while (false)
