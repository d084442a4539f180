#pragma once

#include <QObject>
#include <QTimer>

class QTextDocument;

// Writes a document as HTML to the standard output once at the start and again after each turn
// of the event loop in which it changed, one line each ("text " and the HTML percent-encoded),
// so that a test can tell what reached the sample's text view from outside its process. Owned
// by the sample's main().
class TextReport
{
public:
    explicit TextReport(QTextDocument *document);

private:
    void write();

    QTextDocument *m_document;
    QTimer m_timer;
};
