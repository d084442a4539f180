#include "uikit/growingtextfield.h"
#include "uikit/stackview.h"
#include "uikit/textbaseline.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

// The kit's one baseline answer, for the widget kinds on which two answers once disagreed: a
// growing field taller than it needs, a label aligned to its top, a label inside contents
// margins, and a stack (its first subview's baseline).
class tst_TextBaseline : public QObject
{
    Q_OBJECT

private slots:
    void baselineFromTop_data();
    void baselineFromTop();
};

void tst_TextBaseline::baselineFromTop_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("height");
    QTest::newRow("growing field at its preferred height") << "growing" << 0;
    QTest::newRow("growing field 30 taller") << "growing" << 30;
    QTest::newRow("label aligned to its top") << "topLabel" << 60;
    QTest::newRow("label aligned to its bottom") << "bottomLabel" << 60;
    QTest::newRow("centred label inside margins") << "marginLabel" << 60;
    QTest::newRow("line edit") << "lineEdit" << 24;
    QTest::newRow("stack of a top-aligned label") << "stack" << 80;
}

void tst_TextBaseline::baselineFromTop()
{
    QFETCH(QString, kind);
    QFETCH(int, height);
    std::unique_ptr<QWidget> widget;
    qreal expected = 0;
    if (kind == QLatin1String("growing")) {
        auto *field = new PZGrowingTextField;
        field->resize(200, 20);
        field->setPlainText(QStringLiteral("one"));
        widget.reset(field);
        // The text hangs from the top: the baseline stays where it is at the preferred height.
        expected = field->sizeHint().height() - field->baselineOffsetFromBottom();
        height += field->sizeHint().height();
    } else if (kind.endsWith(QLatin1String("Label"))) {
        auto *label = new QLabel(QStringLiteral("Title"));
        widget.reset(label);
        const QFontMetricsF metrics(label->font());
        if (kind == QLatin1String("topLabel")) {
            label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            expected = metrics.ascent();
        } else if (kind == QLatin1String("bottomLabel")) {
            label->setAlignment(Qt::AlignRight | Qt::AlignBottom);
            expected = height - metrics.descent();
        } else {
            label->setContentsMargins(0, 20, 0, 4);
            expected = 20 + (height - 24 - metrics.height()) / 2 + metrics.ascent();
        }
    } else if (kind == QLatin1String("lineEdit")) {
        widget = std::make_unique<QLineEdit>();
        const QFontMetricsF metrics(widget->font());
        expected = (height - metrics.height()) / 2 + metrics.ascent();
    } else {
        auto *stack = new PZVerticalStackView;
        stack->setEdgeInsets(PZEdgeInsets { 7, 0, 0, 0 });
        auto *label = new QLabel(QStringLiteral("First"), stack);
        label->setAlignment(Qt::AlignTop);
        new QLabel(QStringLiteral("Second"), stack);
        stack->resize(120, height);
        stack->stackLayout()->activate();
        widget.reset(stack);
        // Whatever the stack's font, its baseline is its first subview's, which stays put
        // when the stack is asked at another height.
        expected = stack->height() - stack->baselineOffsetFromBottom();
        QCOMPARE(textbaseline::fromTop(stack, height + 40), expected);
    }
    QCOMPARE(textbaseline::fromTop(widget.get(), height), expected);
    QCOMPARE(textbaseline::offsetFromBottom(widget.get(), height), height - expected);
}

} // namespace

QTEST_MAIN(tst_TextBaseline)
#include "tst_textbaseline.moc"
