#include "gallery.h"

#include <QApplication>
#include <QTimer>

// ocellan-gallery [--page kit|attach|inspector|values|editors] [--grab FILE]: shows the kit's
// views, or one group of pages; with --grab, saves a picture of the window once it is laid out and
// quits.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const qsizetype pageOption = arguments.indexOf(QStringLiteral("--page"));
    const QString page = pageOption > 0 ? arguments.value(pageOption + 1) : QString();
    const std::pair<QString, void (*)(Gallery &)> groups[] = {
        { QStringLiteral("kit"), addKitPages },
        { QStringLiteral("attach"), addAttachPages },
        { QStringLiteral("inspector"), addInspectorPages },
        { QStringLiteral("values"), addValueEditorPages },
        { QStringLiteral("editors"), addEditorPages },
    };
    Gallery gallery;
    for (const auto &[name, add] : groups) {
        if (page.isEmpty() || page == name)
            add(gallery);
    }
    gallery.resize(1100, 600);
    gallery.show();
    const qsizetype grab = arguments.indexOf(QStringLiteral("--grab"));
    if (grab > 0 && grab + 1 < arguments.size()) {
        QTimer::singleShot(500, &gallery, [&gallery, file = arguments[grab + 1]] {
            gallery.grab().save(file);
            QApplication::quit();
        });
    }
    return application.exec();
}
