/*
 * Presents attach errors over a real window and checks the message box that comes back. Each data
 * row gives an error with the heading and the detail expected for it; the test compares the box's
 * own properties first, then the label that draws the detail.
 */
#include "attach/attachalert.h"
#include "attach/attachtask.h"

#include <QLabel>
#include <QMessageBox>
#include <QTest>

namespace {

// The alert of a failed attach shows the target's text as it is.
class AttachAlertTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheErrorAsPlainText_data();
    void showsTheErrorAsPlainText();
};

void AttachAlertTest::showsTheErrorAsPlainText_data()
{
    QTest::addColumn<platform::Error>("error");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("informativeText");

    const QString markup = QStringLiteral(
        "Could not attach to processs:\n<b>lib</b><img src=\"/x.png\">: cannot open");
    // Headed like every other error of the shell.
    QTest::newRow("loader's reason with markup")
        << platform::Error(QString(PZAttachTask::errorDomain), 0, markup) << QStringLiteral("Error")
        << markup;
    // An error with nothing set still has to give the user a sentence to read.
    QTest::newRow("no error named") << platform::Error() << QStringLiteral("Error")
                                    << QStringLiteral("Could not attach to application");
}

void AttachAlertTest::showsTheErrorAsPlainText()
{
    QFETCH(platform::Error, error);
    QFETCH(QString, text);
    QFETCH(QString, informativeText);
    QWidget window;
    window.show();
    QMessageBox *alert = PZPresentAttachError(&window, error);
    QVERIFY(QTest::qWaitForWindowExposed(alert));

    QCOMPARE(alert->textFormat(), Qt::PlainText);
    QCOMPARE(alert->text(), text);
    QCOMPARE(alert->informativeText(), informativeText);
    // The box's text format does not prove how the detail is drawn, so the child label holding
    // that text is looked up and its own format checked.
    const QList<QLabel *> labels = alert->findChildren<QLabel *>();
    const auto shown = std::find_if(labels.cbegin(), labels.cend(),
        [&](const QLabel *label) { return label->text() == informativeText; });
    // Must come before the iterator is dereferenced below.
    QVERIFY(shown != labels.cend());
    QCOMPARE((*shown)->textFormat(), Qt::PlainText);
    alert->close();
}

} // namespace

QTEST_MAIN(AttachAlertTest)
#include "tst_attachalert.moc"
