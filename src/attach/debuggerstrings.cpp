#include "attach/debuggerstrings.h"

namespace PZDebuggerStrings {

namespace {

bool isPlain(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || QByteArrayView("/._-+,= ").contains(c);
}

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Reads up to maxDigits digits of the base at position; advances past them.
uint readNumber(const QString &text, qsizetype &position, int base, int maxDigits)
{
    uint value = 0;
    for (int digits = 0; digits < maxDigits && position < text.size(); ++digits) {
        const int digit = hexValue(text.at(position).unicode());
        if (digit < 0 || digit >= base)
            break;
        value = value * base + uint(digit);
        ++position;
    }
    return value;
}

char simpleEscape(char16_t c)
{
    switch (c) {
    case u'n':
        return '\n';
    case u't':
        return '\t';
    case u'r':
        return '\r';
    case u'a':
        return '\a';
    case u'b':
        return '\b';
    case u'f':
        return '\f';
    case u'v':
        return '\v';
    case u'e':
        return '\x1b';
    default:
        return char(c);
    }
}

} // namespace

QByteArray cStringLiteral(const QString &text)
{
    return cStringLiteral(QByteArrayView(text.toUtf8()));
}

QByteArray cStringLiteral(QByteArrayView bytes)
{
    QByteArray literal("\"");
    for (const char c : bytes) {
        if (isPlain(c)) {
            literal.append(c);
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        literal.append('\\');
        literal.append(char('0' + (byte >> 6)));
        literal.append(char('0' + ((byte >> 3) & 7)));
        literal.append(char('0' + (byte & 7)));
    }
    literal.append('"');
    return literal;
}

QString unquotedCString(const QString &printed)
{
    if (printed.size() < 2 || !printed.startsWith(QLatin1Char('"'))
        || !printed.endsWith(QLatin1Char('"')))
        return printed;
    // Collected as bytes: the debugger escapes single bytes that are not UTF-8 as \xHH.
    QByteArray bytes;
    const QString body = printed.mid(1, printed.size() - 2);
    qsizetype position = 0;
    while (position < body.size()) {
        const QChar c = body.at(position++);
        if (c != QLatin1Char('\\') || position == body.size()) {
            bytes.append(QString(c).toUtf8());
            continue;
        }
        const char16_t escape = body.at(position++).unicode();
        if (escape == u'x') {
            bytes.append(char(readNumber(body, position, 16, 2)));
        } else if (escape == u'u' || escape == u'U') {
            const char32_t codePoint = readNumber(body, position, 16, escape == u'u' ? 4 : 8);
            bytes.append(QString::fromUcs4(&codePoint, 1).toUtf8());
        } else if (escape >= u'0' && escape <= u'7') {
            --position;
            bytes.append(char(readNumber(body, position, 8, 3)));
        } else {
            bytes.append(simpleEscape(escape));
        }
    }
    return QString::fromUtf8(bytes);
}

} // namespace PZDebuggerStrings
