#include "gallery.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

namespace {

QString argumentAfter(const QStringList &arguments, const QString &option)
{
    const qsizetype index = arguments.indexOf(option);
    return index > 0 && index + 1 < arguments.size() ? arguments[index + 1] : QString();
}

// "Colour pop-up buttons" -> "colour-pop-up-buttons"
QString fileNameFor(const QString &title)
{
    QString name;
    for (const QChar c : title.toLower())
        name += c.isLetterOrNumber() ? c : QLatin1Char('-');
    while (name.contains(QStringLiteral("--")))
        name.replace(QStringLiteral("--"), QStringLiteral("-"));
    return name + QStringLiteral(".png");
}

// The gallery as the user sees it: under X11 the part of the screen its windows cover, so that
// popovers it opened are in the picture too; elsewhere the window alone.
QPixmap picture(Gallery &gallery)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return gallery.grab();
    QRect area;
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            area |= window->frameGeometry();
    }
    return gallery.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
}

} // namespace

// ocellan-gallery [--list] [--page TEXT] [--grab FILE] [--grab-all FOLDER] [--size WxH]
// Shows the kit's views, a page at a time. --page opens the first page whose title contains
// TEXT; --grab saves a picture of the window once it is laid out and quits; --grab-all saves
// one picture per page into FOLDER and quits.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    Gallery gallery;
    addKitPages(gallery);
    addAttachPages(gallery);
    addInspectorPages(gallery);
    addValueEditorPages(gallery);
    addEnumerationPages(gallery);
    addRichTextPages(gallery);
    addEditorPages(gallery);
    addDateFormatPages(gallery);
    addLayoutPages(gallery);
    addFormatterPages(gallery);
    addSizePanePages(gallery);
    addCellPages(gallery);
    gallery.resize(1180, 760);
    // --size WIDTHxHEIGHT: a window of that size, for pictures of tall pages.
    if (const QStringList size
        = argumentAfter(application.arguments(), QStringLiteral("--size")).split(QLatin1Char('x'));
        size.size() == 2 && size[0].toInt() > 0 && size[1].toInt() > 0)
        gallery.resize(size[0].toInt(), size[1].toInt());

    const QStringList arguments = application.arguments();
    if (arguments.contains(QStringLiteral("--list"))) {
        QTextStream(stdout) << gallery.pageTitles().join(QLatin1Char('\n')) << '\n';
        return 0;
    }
    const QString page = argumentAfter(arguments, QStringLiteral("--page"));
    if (!page.isEmpty() && !gallery.showPage(page)) {
        QTextStream(stderr) << "ocellan-gallery: no page titled like \"" << page << "\"\n";
        return 2;
    }
    gallery.show();

    if (const QString file = argumentAfter(arguments, QStringLiteral("--grab")); !file.isEmpty()) {
        QTimer::singleShot(500, &gallery, [&gallery, file] {
            picture(gallery).save(file);
            QApplication::quit();
        });
    }
    if (const QString folder = argumentAfter(arguments, QStringLiteral("--grab-all"));
        !folder.isEmpty()) {
        QDir().mkpath(folder);
        QTimer::singleShot(300, &gallery, [&gallery, folder] {
            const QStringList titles = gallery.pageTitles();
            for (int i = 0; i < titles.size(); ++i) {
                // A popover left open by the page before is closed, as a click elsewhere would.
                while (QWidget *popup = QApplication::activePopupWidget())
                    popup->close();
                gallery.showPage(i);
                // Let the page lay out and run its deferred work before the picture.
                QElapsedTimer settle;
                settle.start();
                while (settle.elapsed() < 250)
                    QApplication::processEvents(QEventLoop::AllEvents, 50);
                picture(gallery).save(QDir(folder).filePath(fileNameFor(titles[i])));
            }
            QApplication::quit();
        });
    }
    return application.exec();
}
