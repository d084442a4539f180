#pragma once

#include <QLatin1StringView>
#include <QVariant>

#include <functional>

class QObject;

// Posted by an owner that takes the shared colour panel over, with the owner as sender, before
// it registers anything: every other owner that holds the panel lets it go then.
inline constexpr QLatin1StringView PZColorPopUpButtonDidBecomeActiveNotification(
    "PZColorPopUpButtonDidBecomeActiveNotification");

// One owner's hold on the shared colour panel (the colour pop-up button's, the attributed-string
// editor's). Taking the panel over makes the owner its delegate, keeps the panel's colours from
// the first responder, shows a colour without reporting it back and brings the panel to the
// front. The hold ends when the owner lets go, when the panel closes, or when another owner
// takes the panel (announced by the notification above, or noticed at the panel's next colour).
// Letting go hands the panel back (delegate, target, first-responder switch) only while the
// panel is still the owner's: an owner that took it over keeps it as it set it. Owned by its
// owner; main thread only.
class PZColorPanelSession
{
public:
    using Callback = std::function<void()>;

    // colorChanged: the user changed the panel's colour while the owner holds it; may be empty
    // for an owner that hears the colour as the panel's target. ended: the hold has ended,
    // for whatever reason.
    PZColorPanelSession(QObject *owner, Callback colorChanged, Callback ended);
    // Lets the panel go without calling back: the owner is going.
    ~PZColorPanelSession();
    PZColorPanelSession(const PZColorPanelSession &) = delete;
    PZColorPanelSession &operator=(const PZColorPanelSession &) = delete;

    bool isActive() const { return m_active; }
    // Takes the panel over and shows the colour; nothing while active.
    void begin(const QVariant &color);
    // Lets the panel go; nothing while not active. The panel stays on screen.
    void end();
    // Puts the colour into the panel without the panel reporting it; nil or a selection marker
    // shows black.
    static void showColor(const QVariant &color);

private:
    void colorDidChange();
    void release();

    QObject *m_owner;
    Callback m_colorChanged;
    Callback m_ended;
    bool m_active = false;
};
