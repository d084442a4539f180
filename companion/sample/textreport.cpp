/*
 * Prints a document as one line of encoded HTML, first from the constructor, then from a timer
 * that the document's changes restart.
 */
#include "textreport.h"

#include <QTextDocument>

#include <cstdio>

TextReport::TextReport(QTextDocument *document)
    : m_document(document)
{
    // One line for all the changes of one turn.
    m_timer.setSingleShot(true);
    // Zero fires once the pending events are handled.
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { write(); });
    QObject::connect(document, &QTextDocument::contentsChanged, &m_timer,
        static_cast<void (QTimer::*)()>(&QTimer::start));
    write();
}

void TextReport::write()
{
    // Encoding turns line breaks inside the HTML into %0A, so the only real one ends the record.
    const QByteArray line = "text " + m_document->toHtml().toUtf8().toPercentEncoding() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    // Output to a pipe is buffered, so without this a reader would wait.
    std::fflush(stdout);
}
