#pragma once

#include "objectmodel/responder.h"

#include <QObject>
#include <QPointer>
#include <QTextBrowser>

#include <memory>

class PZAcknowledgmentsWindowController;
class QWidget;

// The about window: the application's icon, name, version and build, the credits and the
// rights notice, and a button that opens the acknowledgments. Created once by the application
// delegate; its window is hidden, never destroyed, while the application runs. It is the
// window's controller in the responder chain, with the actions named below (Escape sends
// "cancelOperation", Close Window's shortcut "hideAboutWindow").
class PZAboutWindowController : public QObject, public platform::Responder
{
    Q_OBJECT

public:
    struct Action
    {
        static constexpr QLatin1StringView toggleAboutWindow { "toggleAboutWindow" };
        static constexpr QLatin1StringView showAboutWindow { "showAboutWindow" };
        static constexpr QLatin1StringView hideAboutWindow { "hideAboutWindow" };
        static constexpr QLatin1StringView close { "close" };
        static constexpr QLatin1StringView cancelOperation { "cancelOperation" };
        static constexpr QLatin1StringView showAcknowledgments { "showAcknowledgments" };
    };

    explicit PZAboutWindowController(QObject *parent = nullptr);
    ~PZAboutWindowController() override;

    QWidget *window();
    QTextBrowser *textView() const { return m_textView; }
    PZAcknowledgmentsWindowController *acknowledgmentsWindowController() const
    {
        return m_acknowledgmentsWindowController.get();
    }

    void showWindow();
    // Hides the window while it is visible and active; otherwise shows it and activates it.
    void toggleAboutWindow();
    void showAboutWindow();
    void hideAboutWindow();
    void showAcknowledgments();

    // The text of the window: name, "Version <version> (<build>)", credits and rights notice,
    // as HTML.
    static QString aboutText();

private:
    QPointer<QWidget> m_window;
    QPointer<QTextBrowser> m_textView;
    std::unique_ptr<PZAcknowledgmentsWindowController> m_acknowledgmentsWindowController;
};

// The acknowledgments window: the notices of what Ocellan is built with, from the application's
// resources. Created on first use by the about window controller and kept.
class PZAcknowledgmentsWindowController : public QObject
{
    Q_OBJECT

public:
    explicit PZAcknowledgmentsWindowController(QObject *parent = nullptr);
    ~PZAcknowledgmentsWindowController() override;

    QWidget *window();
    QTextBrowser *textView() const { return m_textView; }
    void showWindow();

private:
    QPointer<QWidget> m_window;
    QPointer<QTextBrowser> m_textView;
};
