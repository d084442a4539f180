#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Why an inspector description could not be read: the message, the file it concerns and the
// line of that file where the fault sits (0 when the fault concerns no line, such as a file
// that cannot be opened). The readers throw it while they build and hand it back as a value.
class PZDescriptionError : public std::exception
{
public:
    PZDescriptionError() = default;
    PZDescriptionError(QString message, QString file, qint64 line);

    bool isError() const { return !m_message.isEmpty(); }
    explicit operator bool() const { return isError(); }

    const QString &message() const { return m_message; }
    const QString &file() const { return m_file; }
    qint64 line() const { return m_line; }
    // "file:line: message", as compilers write it.
    QString text() const;
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QString m_file;
    qint64 m_line = 0;
    QByteArray m_utf8;
};
