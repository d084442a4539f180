#pragma once

#include "companion/core/display/highlightoverlay.h"
#include "companion/core/mapping/componentref.h"

#include <QObject>

#include <functional>

// Click-to-select in the host application. While on, an application-wide event filter
// highlights the component under the pointer and turns a click into a pick instead of
// letting the widget act on it. Owned by the session of one connection.
namespace companion {

class SelectionMode : public QObject
{
public:
    using PickHandler = std::function<void(const ComponentRef &)>;

    explicit SelectionMode(PickHandler onPick, QObject *parent = nullptr);
    ~SelectionMode() override;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    const HighlightOverlay &overlay() const { return m_overlay; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hover(QWidget *widget, const QPoint &globalPosition);

    PickHandler m_onPick;
    HighlightOverlay m_overlay;
    bool m_enabled = false;
};

} // namespace companion
