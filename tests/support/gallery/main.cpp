#include "gallery.h"

#include <QApplication>
#include <QTimer>

// ocellan-gallery [--grab FILE]: shows the kit's views; with --grab, saves a picture of the
// window once it is laid out and quits.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    Gallery gallery;
    addKitPages(gallery);
    addAttachPages(gallery);
    addInspectorPages(gallery);
    addEnumerationPages(gallery);
    addValueEditorPages(gallery);
    gallery.resize(1100, 600);
    gallery.show();
    const QStringList arguments = application.arguments();
    const qsizetype grab = arguments.indexOf(QStringLiteral("--grab"));
    if (grab > 0 && grab + 1 < arguments.size()) {
        QTimer::singleShot(500, &gallery, [&gallery, file = arguments[grab + 1]] {
            gallery.grab().save(file);
            QApplication::quit();
        });
    }
    return application.exec();
}
