/*
 * Answers commands that arrive as frames over a local socket by acting on the sample's widgets in
 * its own process. The constructor connects the socket, readFrames takes each complete frame and
 * writes back what answer returns for it. Widgets are found by object name at each command, so no
 * widget pointer is kept between frames. A "set" records the earlier value in m_touched, which
 * "restore" replays backwards and empties.
 */
#include "samplecontrol.h"

#include "controlframes.h"
#include "livevalues.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QRect>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>

namespace {

// A model whose column titles are the application's own: it says no to new ones.
class FixedTitlesModel : public QStandardItemModel
{
public:
    FixedTitlesModel(const QStringList &titles, QObject *parent)
        : QStandardItemModel(1, int(titles.size()), parent)
    {
        // This stores the titles as header items without calling setHeaderData, so the refusal
        // below does not stop it.
        setHorizontalHeaderLabels(titles);
    }

    bool setHeaderData(int, Qt::Orientation, const QVariant &, int) override { return false; }
};

} // namespace

SampleControl::SampleControl(const QString &serverName)
{
    // Connected before the socket reaches for the server, so the first frame finds its reader.
    QObject::connect(&m_socket, &QLocalSocket::readyRead, &m_socket, [this] { readFrames(); });
    m_socket.connectToServer(serverName);
}

void SampleControl::readFrames()
{
    // One signal may bring several frames, so reading goes on until none is left; answers go out
    // in the order of the commands.
    while (const std::optional<QVariantList> frame = controlframes::read(&m_socket))
        controlframes::write(&m_socket, answer(*frame));
}

QVariantList SampleControl::answer(const QVariantList &frame)
{
    // value() gives an invalid QVariant past the end of the list, so a short frame yields empty
    // strings, zeros and empty rectangles rather than an access out of range.
    const QString command = frame.value(0).toString();
    if (command == u"restore") {
        // The value recorded last is put back first. A widget that no longer exists is skipped.
        for (auto touched = m_touched.rbegin(); touched != m_touched.rend(); ++touched) {
            if (QWidget *live = widget(touched->widget))
                livevalues::setValue(live, touched->name, touched->before);
        }
        m_touched.clear();
        return { true };
    }
    if (command == u"palette") {
        QPalette palette = QApplication::palette();
        palette.setColor(
            QPalette::ColorRole(frame.value(1).toInt()), frame.value(2).value<QColor>());
        QApplication::setPalette(palette);
        return { true };
    }
    if (command == u"label") {
        auto *window = qobject_cast<QMainWindow *>(widget(QStringLiteral("sampleWindow")));
        if (!window)
            return { false, QStringLiteral("no main window") };
        // No layout places the label, so it keeps the rectangle given. The window owns it, and
        // show() is needed because a child added to a visible window starts hidden.
        auto *label = new QLabel(frame.value(2).toString(), window);
        label->setObjectName(frame.value(1).toString());
        label->setGeometry(frame.value(3).toRect());
        label->show();
        return { true };
    }
    if (command == u"fixedTitlesTree") {
        auto *window = qobject_cast<QMainWindow *>(widget(QStringLiteral("sampleWindow")));
        if (!window)
            return { false, QStringLiteral("no main window") };
        auto *tree = new QTreeView(window);
        tree->setObjectName(frame.value(1).toString());
        // A view does not own its model; the tree as parent makes the model go with it.
        tree->setModel(new FixedTitlesModel(frame.value(2).toStringList(), tree));
        tree->setGeometry(frame.value(3).toRect());
        tree->show();
        return { true };
    }
    // The commands from here on act on an existing widget, so the lookup is shared and comes after
    // those that need none.
    QWidget *live = widget(frame.value(1).toString());
    if (!live)
        return { false, QStringLiteral("no widget named %1").arg(frame.value(1).toString()) };
    const QString name = frame.value(2).toString();
    if (command == u"get")
        return { true,
            name == u"isWindow" ? QVariant(live->isWindow()) : livevalues::value(live, name) };
    if (command == u"set") {
        // Only the first set of a value records what it held: a slider at 30 set to 50 and then 70
        // goes back to 30.
        const bool known
            = std::any_of(m_touched.begin(), m_touched.end(), [&](const Touched &touched) {
                  return touched.widget == live->objectName() && touched.name == name;
              });
        if (!known)
            m_touched.push_back(
                { live->objectName(), name, livevalues::restorableValue(live, name) });
        livevalues::setValue(live, name, frame.value(3));
        return { true };
    }
    return { false, QStringLiteral("no command %1").arg(command) };
}

// Looks at each top-level widget itself before its descendants, since findChild does not consider
// the object it is called on. The first match wins, so names should be unique across windows.
QWidget *SampleControl::widget(const QString &name) const
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->objectName() == name)
            return window;
        if (auto *child = window->findChild<QWidget *>(name))
            return child;
    }
    return nullptr;
}
