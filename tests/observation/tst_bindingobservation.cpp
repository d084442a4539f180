/*
 * Checks bindings between a model node's key path and a property of a bound object. The field
 * takes the model's value as the binding is made, an edit of the field goes back to the model, and
 * model writes made after the binding ends leave the field alone. One test runs a single binding
 * through the values of its cancel option; the other makes two bindings in one call and removes
 * them together by owner and context.
 */
#include "kvo_testmodel.h"

#include "objectmodel/keyvaluecoding.h"
#include "observation/bindingobservation.h"
#include "observation/observations.h"

#include <QTest>

namespace {

// A bound object with a NOTIFY property, as a widget has.
class Field : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QVariant toolTip READ toolTip WRITE setToolTip NOTIFY toolTipChanged)

public:
    QVariant text() const { return m_text; }
    // Emits on each write, equal or not; the signal is how the field announces an edit.
    void setText(const QVariant &text)
    {
        m_text = text;
        emit textChanged();
    }
    QVariant toolTip() const { return m_toolTip; }
    void setToolTip(const QVariant &toolTip)
    {
        m_toolTip = toolTip;
        emit toolTipChanged();
    }

Q_SIGNALS:
    void textChanged();
    void toolTipChanged();

private:
    QVariant m_text;
    QVariant m_toolTip;
};

// Its address serves as the key that the bindings are added, counted and removed under; the value
// is not read.
const char Context = 0;
const QString Text = QStringLiteral("text");

class BindingObservationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nilOnCancel_data();
    void nilOnCancel();
    void namesAndKeyPathsUnderOneContext();
};

void BindingObservationTest::nilOnCancel_data()
{
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QVariant>("afterCancel");

    QTest::newRow("yes") << QVariantMap { { PZNilOnCancelBindingOption, true } } << QVariant();
    QTest::newRow("no") << QVariantMap { { PZNilOnCancelBindingOption, false } }
                        << QVariant(QStringLiteral("v"));
    // Leaving the option out expects the same as false: the field keeps "v".
    QTest::newRow("absent") << QVariantMap() << QVariant(QStringLiteral("v"));
}

void BindingObservationTest::nilOnCancel()
{
    QFETCH(QVariantMap, options);
    QFETCH(QVariant, afterCancel);

    KvoTestNode node;
    node.setValue(QStringLiteral("v"));
    Field field;
    auto binding = PZBindingObservation::bindingWithObject(
        &field, Text, &node, QStringLiteral("value"), options);
    QCOMPARE(field.text(), QVariant(QStringLiteral("v")));
    binding->cancel();
    QCOMPARE(field.text(), afterCancel);
    // A binding still alive would turn the field to "after".
    node.setValue(QStringLiteral("after"));
    QCOMPARE(field.text(), afterCancel);
}

void BindingObservationTest::namesAndKeyPathsUnderOneContext()
{
    QObject owner;
    KvoTestNode node;
    node.setValue(QStringLiteral("v"));
    node.setItems({ 1, 2 });
    Field field;
    // Each entry maps a field property to a model key path; the list of two items makes
    // items.@count read 2.
    addBindingWithObject(&owner, &field, &node,
        QVariantMap { { Text, QStringLiteral("value") },
            { QStringLiteral("toolTip"), QStringLiteral("items.@count") } },
        {}, &Context);
    QCOMPARE(observationsForContext(&owner, &Context).size(), 2);
    QCOMPARE(field.text(), QVariant(QStringLiteral("v")));
    QCOMPARE(field.toolTip().toInt(), 2);

    // Two-way: an edit of the field reaches the model.
    field.setText(QStringLiteral("edited"));
    QCOMPARE(node.value(), QVariant(QStringLiteral("edited")));

    removeAllObservationsForContext(&owner, &Context);
    node.setValue(QStringLiteral("unbound"));
    // The emptied list would count 0, so a tool tip still at 2 shows that this binding ended along
    // with the text one.
    node.setItems({});
    QCOMPARE(field.text(), QVariant(QStringLiteral("edited")));
    QCOMPARE(field.toolTip().toInt(), 2);
}

} // namespace

QTEST_GUILESS_MAIN(BindingObservationTest)
#include "tst_bindingobservation.moc"
