#pragma once

#include <QLocalServer>
#include <QPalette>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QVariant>

class QLocalSocket;

// The sample application with its companion as a process of its own, and the control of its
// widgets from the test (samplecontrol.h): its palette, fonts, locale and time zone are its own,
// as a real target's are. Every call waits for the sample's answer.
class SampleProcess
{
public:
    SampleProcess();
    ~SampleProcess();

    // Starts the sample connecting to the listener's port, with the environment's variables
    // added to the test's own; false when it did not start or never took control.
    bool start(quint16 port, const QProcessEnvironment &environment);
    void stop();
    qint64 processIdentifier() const { return m_process.processId(); }

    bool hasWidget(const QString &widget);
    bool isWindow(const QString &widget);
    QVariant value(const QString &widget, const QString &name);
    bool setValue(const QString &widget, const QString &name, const QVariant &value);
    // Gives every value set since the last restore, by the test or by an edit, what it had
    // before the test first set it.
    bool restore();
    bool setPaletteColor(QPalette::ColorRole role, const QColor &color);
    bool placeLabel(const QString &name, const QString &text, const QRect &rect);
    // A tree view whose model keeps its column titles, refusing new ones.
    bool placeFixedTitlesTree(const QString &name, const QStringList &titles, const QRect &rect);
    // Why the last call failed.
    QString lastError() const { return m_lastError; }

private:
    std::optional<QVariantList> request(const QVariantList &frame);

    QTemporaryDir m_folder;
    QLocalServer m_server;
    QPointer<QLocalSocket> m_control;
    QProcess m_process;
    QString m_lastError;
};
