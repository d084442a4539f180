#include "app/aboutwindowcontroller.h"

#include "app/preferencekeys.h"

#include "platform/connectentry.h"
#include "uikit/stacklayout.h"
#include "uikit/windowplacement.h"

#include "ocellan_version.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>

namespace {

QString resourceText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Escape closes the window.
void closeOnEscape(QWidget *window)
{
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
}

// Sends the action along the responder chain from the widget.
void sendFrom(QWidget *start, QObject *sender, const QString &action)
{
    if (!platform::sendAction(action, sender, start))
        QApplication::beep();
}

void sendOnShortcut(QWidget *window, const QKeySequence &keys, const QString &action)
{
    auto *shortcut = new QShortcut(keys, window);
    platform::connectEntry("about window", shortcut, &QShortcut::activated, window,
        [window, shortcut, action] { sendFrom(window, shortcut, action); });
}

QTextBrowser *createTextView(QWidget *parent)
{
    auto *text = new QTextBrowser(parent);
    text->setOpenExternalLinks(true);
    text->setFrameShape(QFrame::NoFrame);
    return text;
}

} // namespace

PZAboutWindowController::PZAboutWindowController(QObject *parent)
    : QObject(parent)
{
    setAction(Action::toggleAboutWindow, [this](QObject *) { toggleAboutWindow(); });
    setAction(Action::showAboutWindow, [this](QObject *) { showAboutWindow(); });
    setAction(Action::hideAboutWindow, [this](QObject *) { hideAboutWindow(); });
    setAction(Action::close, [this](QObject *) { window()->hide(); });
    setAction(Action::cancelOperation, [this](QObject *) { window()->close(); });
    setAction(Action::showAcknowledgments, [this](QObject *) { showAcknowledgments(); });
}

PZAboutWindowController::~PZAboutWindowController()
{
    if (m_window)
        platform::setWindowController(m_window, nullptr);
    delete m_window.data();
}

QString PZAboutWindowController::aboutText()
{
    const QString name = QApplication::applicationDisplayName().toHtmlEscaped();
    const QString version = QStringLiteral(OCELLAN_SHORT_VERSION).toHtmlEscaped();
    return QStringLiteral("<p style=\"font-size:30pt; font-weight:bold; color:#333333\">%1</p>"
                          "<p style=\"font-size:12pt; font-weight:bold; color:#999999\">%2</p>"
                          "%3"
                          "<p style=\"font-size:9pt; color:#999999\">%4</p>")
        .arg(name,
            QApplication::translate("PZAboutWindowController", "Version %1 (%2)")
                .arg(version, QStringLiteral(OCELLAN_BUILD_NUMBER).toHtmlEscaped()),
            resourceText(QStringLiteral(":/app/Credits.html")),
            QApplication::translate("PZAboutWindowController",
                "Copyright \u00a9 The Ocellan developers. All rights reserved.")
                .toHtmlEscaped());
}

QWidget *PZAboutWindowController::window()
{
    if (m_window)
        return m_window;
    auto *window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(PZAboutWindowIdentifier);
    window->setWindowTitle(tr("About %1").arg(QApplication::applicationDisplayName()));
    window->setAutoFillBackground(true);
    QPalette white = window->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    window->setPalette(white);
    // The icon at the top left; beside it the text over its button, at the end of its row.
    auto *layout = new StackLayout(Qt::Horizontal, window);
    layout->setMargins(QMarginsF(20, 20, 20, 20));
    layout->setStackSpacing(20);
    auto *icon = new QLabel(window);
    icon->setPixmap(QApplication::windowIcon().pixmap(128, 128));
    layout->addWidget(icon);
    StackLayout::ItemRule atTop;
    atTop.crossAtStart = true;
    layout->setRule(icon, atTop);
    StackLayout::ItemRule fills;
    fills.huggingPriority = StackLayout::TrailingEdgePriority - 1;
    auto *column = new QWidget(window);
    auto *columnLayout = new StackLayout(Qt::Vertical, column);
    columnLayout->setStackSpacing(12);
    m_textView = createTextView(column);
    m_textView->setHtml(aboutText());
    columnLayout->addWidget(m_textView);
    columnLayout->setRule(m_textView, fills);
    auto *buttonRow = new QWidget(column);
    auto *buttonLayout = new StackLayout(Qt::Horizontal, buttonRow);
    buttonLayout->setPackedAtEnd(true);
    auto *acknowledgments = new QPushButton(tr("Acknowledgments"), buttonRow);
    platform::connectEntry(
        "about window", acknowledgments, &QPushButton::clicked, this, [acknowledgments] {
            sendFrom(acknowledgments, acknowledgments, Action::showAcknowledgments);
        });
    buttonLayout->addWidget(acknowledgments);
    columnLayout->addWidget(buttonRow);
    layout->addWidget(column);
    layout->setRule(column, fills);
    window->resize(560, 340);
    platform::setWindowController(window, this);
    sendOnShortcut(window, QKeySequence(Qt::Key_Escape), Action::cancelOperation);
    sendOnShortcut(window, QKeySequence::Close, Action::hideAboutWindow);
    m_window = window;
    return window;
}

void PZAboutWindowController::showWindow()
{
    showAboutWindow();
}

void PZAboutWindowController::toggleAboutWindow()
{
    QWidget *about = window();
    if (about->isVisible() && about->isActiveWindow())
        about->hide();
    else
        showAboutWindow();
}

void PZAboutWindowController::showAboutWindow()
{
    QWidget *about = window();
    about->show();
    about->raise();
    about->activateWindow();
    about->setFocus();
}

void PZAboutWindowController::hideAboutWindow()
{
    window()->close();
}

void PZAboutWindowController::showAcknowledgments()
{
    if (!m_acknowledgmentsWindowController)
        m_acknowledgmentsWindowController = std::make_unique<PZAcknowledgmentsWindowController>();
    m_acknowledgmentsWindowController->showWindow();
}

PZAcknowledgmentsWindowController::PZAcknowledgmentsWindowController(QObject *parent)
    : QObject(parent)
{ }

PZAcknowledgmentsWindowController::~PZAcknowledgmentsWindowController()
{
    delete m_window.data();
}

QWidget *PZAcknowledgmentsWindowController::window()
{
    if (m_window)
        return m_window;
    auto *window = new QWidget(nullptr, Qt::Window);
    window->setWindowTitle(tr("Acknowledgments"));
    auto *layout = new StackLayout(Qt::Vertical, window);
    m_textView = createTextView(window);
    m_textView->setHtml(resourceText(QStringLiteral(":/app/Acknowledgments.html")));
    layout->addWidget(m_textView);
    StackLayout::ItemRule fills;
    fills.huggingPriority = StackLayout::TrailingEdgePriority - 1;
    layout->setRule(m_textView, fills);
    window->resize(520, 480);
    PZPlaceWindowWithinScreen(window);
    closeOnEscape(window);
    m_window = window;
    return window;
}

void PZAcknowledgmentsWindowController::showWindow()
{
    QWidget *acknowledgments = window();
    acknowledgments->show();
    acknowledgments->raise();
    acknowledgments->activateWindow();
}
