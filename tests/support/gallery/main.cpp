#include "gallery.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

// ocellan-gallery [--pages rich-text] [--grab FILE]: shows the kit's views (with --pages only
// those of one kit); with --grab, saves a picture of the screen, the gallery and whatever
// popover it opened, once it is laid out, and quits.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    Gallery gallery;
    const QStringList arguments = application.arguments();
    const qsizetype pages = arguments.indexOf(QStringLiteral("--pages"));
    if (pages > 0 && pages + 1 < arguments.size()
        && arguments[pages + 1] == QLatin1String("rich-text")) {
        addRichTextPages(gallery);
    } else {
        addKitPages(gallery);
        addAttachPages(gallery);
        addInspectorPages(gallery);
        addRichTextPages(gallery);
    }
    gallery.resize(1100, 600);
    gallery.show();
    const qsizetype grab = arguments.indexOf(QStringLiteral("--grab"));
    if (grab > 0 && grab + 1 < arguments.size()) {
        QTimer::singleShot(500, &gallery, [&gallery, file = arguments[grab + 1]] {
            // Under X11 the screen holds the popovers too: the part of it the windows cover.
            QRect area;
            for (const QWidget *window : QApplication::topLevelWidgets())
                if (window->isVisible())
                    area |= window->frameGeometry();
            const QPixmap shot = QGuiApplication::platformName() == QLatin1String("xcb")
                ? gallery.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                : gallery.grab();
            shot.save(file);
            QApplication::quit();
        });
    }
    return application.exec();
}
