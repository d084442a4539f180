/*
 * Checks the greys, activity and painting of PZSeparator and PZBar, which look different depending
 * on whether their window is active. Tests that need an active window go through activate, which
 * waits for the window system, since activity arrives as an event. Colours are compared as 0 to
 * 255 levels read from a grabbed image, with room for the bar's noise.
 */
#include "uikit/bar.h"
#include "uikit/lines.h"
#include "uikit/separator.h"

#include <QApplication>
#include <QTest>

namespace {

class tst_Lines : public QObject
{
    Q_OBJECT

private slots:
    void lineGreyFollowsActivity();
    void separatorWithoutWindowCountsAsActive();
    void barAndSeparatorFollowTheKeyWindow();
    void separatorStaysActiveWhileAToolWindowHasTheKeys();
    void noiseImageIsFaintAndRepeatable();
    void barPaintsItsLook_data();
    void barPaintsItsLook();
};

namespace {

int level(double white)
{
    // Turns a white value from 0 to 1 into a byte: 0.416 becomes 106 and 0.851 becomes 217.
    return qRound(white * 255);
}

// Activates the window as the window system would, so that focus-window changes are seen.
void activate(QWidget *window)
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

} // namespace

void tst_Lines::lineGreyFollowsActivity()
{
    QCOMPARE(lines::lineColor(true), QColor::fromRgbF(0.416f, 0.416f, 0.416f));
    QCOMPARE(lines::lineColor(false), QColor::fromRgbF(0.651f, 0.651f, 0.651f));
}

void tst_Lines::separatorWithoutWindowCountsAsActive()
{
    PZSeparator separator;
    // It has no parent and is never shown, so there is no window to follow; the next test shows
    // that a child of an inactive window is not active.
    QVERIFY(separator.isActive());
    QCOMPARE(separator.borderColor(), lines::lineColor(true));
}

void tst_Lines::barAndSeparatorFollowTheKeyWindow()
{
    QWidget window;
    auto *bar = new PZBar(&window);
    auto *separator = new PZSeparator(&window);
    QVERIFY(!bar->isActive());
    QVERIFY(!separator->isActive());
    activate(&window);
    QTRY_VERIFY(bar->isActive());
    QVERIFY(separator->isActive());
}

void tst_Lines::separatorStaysActiveWhileAToolWindowHasTheKeys()
{
    // A tool window (an inspector panel, say) takes the keyboard, but the window it works on
    // stays the main window and keeps its active look; another document window takes both.
    QWidget window;
    auto *separator = new PZSeparator(&window);
    QWidget tool(nullptr, Qt::Tool);
    QWidget other;
    activate(&window);
    QTRY_VERIFY(separator->isActive());
    activate(&tool);
    QVERIFY(separator->isActive());
    QCOMPARE(separator->borderColor(), lines::lineColor(true));
    activate(&other);
    // Activity may change a little after the window does, so this check retries.
    QTRY_VERIFY(!separator->isActive());
    QCOMPARE(separator->borderColor(), lines::lineColor(false));
}

void tst_Lines::noiseImageIsFaintAndRepeatable()
{
    // 0.015 of 255 is 3.825, so whole bytes stay at 3 or below.
    const QImage noise = PZBar::createNoiseImage(128, 128, 0.015);
    QCOMPARE(noise.size(), QSize(128, 128));
    QCOMPARE(noise.format(), QImage::Format_Grayscale8);
    bool speckled = false;
    for (int y = 0; y < noise.height(); ++y) {
        // One byte per pixel, but rows may be padded, so each is fetched by its own start.
        const uchar *row = noise.constScanLine(y);
        for (int x = 0; x < noise.width(); ++x) {
            QVERIFY2(row[x] <= 3,
                qPrintable(QStringLiteral("byte %1 at %2,%3").arg(row[x]).arg(x).arg(y)));
            speckled = speckled || row[x] != 0;
        }
    }
    QVERIFY(speckled);
    // The same arguments must give the same pixels, so a bar does not flicker between paints.
    QCOMPARE(PZBar::createNoiseImage(128, 128, 0.015), noise);
}

void tst_Lines::barPaintsItsLook_data()
{
    QTest::addColumn<bool>("inKeyWindow");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("line");
    // The line values are the inactive and active greys of lines::lineColor.
    QTest::newRow("no key window") << false << 0.965 << 0.851 << 0.651;
    QTest::newRow("key window") << true << 0.851 << 0.7 << 0.416;
}

void tst_Lines::barPaintsItsLook()
{
    QFETCH(bool, inKeyWindow);
    QFETCH(double, top);
    QFETCH(double, bottom);
    QFETCH(double, line);
    QWidget window;
    window.resize(200, 100);
    auto *bar = new PZBar(&window);
    bar->setGeometry(0, 0, 200, 40);
    // The inherited colours have no effect on a bar.
    bar->setBackgroundColor(Qt::red);
    bar->setBorderColor(Qt::blue);
    if (inKeyWindow) {
        activate(&window);
        QTRY_VERIFY(bar->isActive());
    }
    const QImage image = bar->grab().toImage();
    // The line takes the bottom row, 39 of 40, so the shade's lower end is read one row above it.
    const int last = image.height() - 1;
    // Noise only lightens, by at most 3 levels.
    const auto near
        = [](int actual, int expected) { return actual >= expected - 2 && actual <= expected + 5; };
    // Both edges and a column between. The line must match exactly, without noise; the shades may
    // be 2 off plus 3 for noise, so 217 accepts 215 to 222.
    for (int x : { 0, 77, 199 }) {
        QCOMPARE(qGray(image.pixel(x, last)), level(line));
        QVERIFY2(near(qGray(image.pixel(x, 0)), level(top)),
            qPrintable(QString::number(qGray(image.pixel(x, 0)))));
        QVERIFY2(near(qGray(image.pixel(x, last - 1)), level(bottom)),
            qPrintable(QString::number(qGray(image.pixel(x, last - 1)))));
    }
}

} // namespace

QTEST_MAIN(tst_Lines)
#include "tst_lines.moc"
