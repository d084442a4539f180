#pragma once

#include <QHash>
#include <QLocalSocket>
#include <QVariant>

#include <vector>

// Lets a test drive the sample from its own process: the sample connects to the local socket
// the test names (OCELLAN_SAMPLE_CONTROL) and answers its frames (controlframes.h), each a
// command followed by its arguments:
// - "get", widget, value: answers true and the value (livevalues.h); "isWindow" tells whether
//   the widget is a window;
// - "set", widget, value, new value: gives the widget the value and answers true;
// - "restore": gives every value set since the last restore back what it had before, and
//   answers true;
// - "palette", role, colour: sets the colour of the application palette's role;
// - "label", name, text, rectangle: places a label of that name on the main window itself;
// - "fixedTitlesTree", name, titles, rectangle: places a tree view of that name on the main
//   window itself, over a model with those column titles that refuses new ones, as a structure
//   view whose columns are fixed does.
// Anything else, or a widget not found, answers false and why. Owned by the sample's main().
class SampleControl
{
public:
    explicit SampleControl(const QString &serverName);

private:
    struct Touched
    {
        QString widget;
        QString name;
        QVariant before;
    };

    void readFrames();
    QVariantList answer(const QVariantList &frame);
    QWidget *widget(const QString &name) const;

    QLocalSocket m_socket;
    // The values set since the last restore, in the order first set, with what they held.
    std::vector<Touched> m_touched;
};
