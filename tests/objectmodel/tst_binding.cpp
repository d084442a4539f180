/*
 * Checks a binding between a property of a plain QObject and a key of a model object, in both
 * directions. Each test binds Field's value to Model's selection, changes a side through its
 * setter and compares what the two sides then hold. Values reach the field when the model
 * announces a change, and go back to the model when the field emits valueChanged. The writes
 * counters show whether a value has gone round again, which comparing values alone would miss.
 * Placeholders and transformers come in through the options map of the data-driven tests.
 */
#include "objectmodel/binding.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/keyvalueobserving.h"
#include "objectmodel/object.h"
#include "platform/value.h"

#include <QTest>

using namespace platform;

namespace {

// The bound side: a plain QObject, as a widget is, with NOTIFY signals.
class Field : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)

public:
    using QObject::QObject;
    QVariant value() const { return m_value; }
    void setValue(const QVariant &value)
    {
        // Counted before the equality check, so a push of the value already held shows up as well;
        // writesBack relies on this to notice an echo.
        ++writes;
        // An equal value ends here without a signal, so it does not travel on to the other side.
        if (isEqual(value, m_value))
            return;
        m_value = value;
        emit valueChanged();
    }
    int writes = 0;

Q_SIGNALS:
    void valueChanged();

private:
    QVariant m_value;
};

// The target side: a model object whose setter announces its changes.
class Model : public Object
{
    Q_OBJECT
    Q_PROPERTY(QVariant selection READ selection WRITE setSelection)

public:
    using Object::Object;
    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant &selection)
    {
        ++writes;
        // The pair has to enclose the assignment: the old value can be read only before it, the
        // new one only after it.
        willChangeValue(QStringLiteral("selection"));
        m_selection = selection;
        didChangeValue(QStringLiteral("selection"));
    }

    int writes = 0;

private:
    QVariant m_selection;
};

// Works in both directions with visible numbers: 4 is shown as 8, and an edit to 10 is stored as
// 5. The way back is an integer division, so an odd edit loses its remainder: 7 would be stored as
// 3.
class Doubler : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override
    {
        // Nil stays nil instead of becoming 0, so that the null placeholder can still replace it
        // afterwards.
        return isNilOrNull(value) ? QVariant() : QVariant(longLongValue(value) * 2);
    }
    bool allowsReverseTransformation() const override { return true; }
    QVariant reverseTransformedValue(const QVariant &value) const override
    {
        return longLongValue(value) / 2;
    }
};

const QString Value = QStringLiteral("value");
const QString Selection = QStringLiteral("selection");

class BindingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pushedValue_data();
    void pushedValue();
    void followsTheTarget();
    void writesBack_data();
    void writesBack();
    void unbindAndInfo();
    void eitherSideDestroyedFirst();
};

void BindingTest::pushedValue_data()
{
    QTest::addColumn<QVariant>("targetValue");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QVariant>("shown");

    // Each placeholder has a text of its own, so a row also fails when the wrong placeholder is
    // chosen.
    const QVariantMap placeholders { { NullPlaceholderBindingOption, QStringLiteral("none") },
        { NoSelectionPlaceholderBindingOption, QStringLiteral("no sel") },
        { MultipleValuesPlaceholderBindingOption, QStringLiteral("multi") },
        { NotApplicablePlaceholderBindingOption, QStringLiteral("n/a") } };
    const QVariantMap negate { { ValueTransformerNameBindingOption,
        NegateBooleanTransformerName } };
    const QVariantMap isNil { { ValueTransformerNameBindingOption, IsNilTransformerName } };
    // The pointer is put into the variant as a pointer to the base class; a variant made from
    // shared_ptr<Doubler> would hold another type.
    const QVariantMap doubler {
        { ValueTransformerBindingOption,
            QVariant::fromValue(std::shared_ptr<ValueTransformer>(std::make_shared<Doubler>())) },
        { NullPlaceholderBindingOption, -1 }
    };

    QTest::newRow("plain value") << QVariant(3) << QVariantMap() << QVariant(3);
    QTest::newRow("nil without placeholder") << QVariant() << QVariantMap() << QVariant();
    QTest::newRow("nil placeholder")
        << QVariant() << placeholders << QVariant(QStringLiteral("none"));
    QTest::newRow("null object placeholder")
        << nullObject() << placeholders << QVariant(QStringLiteral("none"));
    QTest::newRow("no selection") << noSelectionMarker() << placeholders
                                  << QVariant(QStringLiteral("no sel"));
    QTest::newRow("multiple values")
        << multipleValuesMarker() << placeholders << QVariant(QStringLiteral("multi"));
    QTest::newRow("not applicable")
        << notApplicableMarker() << placeholders << QVariant(QStringLiteral("n/a"));
    QTest::newRow("marker without placeholder")
        << multipleValuesMarker() << QVariantMap() << QVariant();
    QTest::newRow("named transformer") << QVariant(true) << negate << QVariant(false);
    // The transformer runs on nil too: the result is true, not an empty field.
    QTest::newRow("transformer sees nil") << QVariant() << isNil << QVariant(true);
    QTest::newRow("transformer object") << QVariant(4) << doubler << QVariant(8);
    // Doubler turns nil into nil, and only then is the placeholder looked up, which gives -1.
    QTest::newRow("placeholder after transformer") << QVariant() << doubler << QVariant(-1);
    // A marker bypasses the transformer. With no placeholder for it the field becomes nil, not a
    // negated boolean.
    QTest::newRow("marker not transformed") << noSelectionMarker() << negate << QVariant();
}

void BindingTest::pushedValue()
{
    QFETCH(QVariant, targetValue);
    QFETCH(QVariantMap, options);
    QFETCH(QVariant, shown);

    Model model;
    // Set before binding, so the value checked below can come only from the push that bind itself
    // makes.
    model.setSelection(targetValue);
    Field field;
    // Differs from the expected value of each row, so the rows that expect nil pass only if the
    // field was really overwritten.
    field.setValue(QStringLiteral("before"));
    bind(&field, Value, &model, Selection, options);
    QVERIFY2(isEqual(field.value(), shown), qPrintable(describe(field.value())));
    unbind(&field, Value);
}

void BindingTest::followsTheTarget()
{
    Model model;
    Field field;
    bind(&field, Value, &model, Selection);
    model.setSelection(QStringLiteral("a"));
    QCOMPARE(field.value(), QVariant(QStringLiteral("a")));
    // A second change shows that the binding keeps following after its first delivery.
    model.setSelection(QStringLiteral("b"));
    QCOMPARE(field.value(), QVariant(QStringLiteral("b")));
    // Pushing into the field is not written back.
    QCOMPARE(model.selection(), QVariant(QStringLiteral("b")));
    unbind(&field, Value);
}

void BindingTest::writesBack_data()
{
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QVariant>("edited");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("targetWrites");

    const QVariantMap doubler { { ValueTransformerBindingOption,
        QVariant::fromValue(std::shared_ptr<ValueTransformer>(std::make_shared<Doubler>())) } };
    const QVariantMap isNil { { ValueTransformerNameBindingOption, IsNilTransformerName } };

    QTest::newRow("plain") << QVariantMap() << QVariant(10) << QVariant(10) << 1;
    // The model holds 1, the field shows 2, the edit makes it 10 and the model stores 5.
    QTest::newRow("reversed") << doubler << QVariant(10) << QVariant(5) << 1;
    // The field shows false (1 is not nil); the edit changes it, and still nothing is written.
    QTest::newRow("not reversible") << isNil << QVariant(true) << QVariant(1) << 0;
}

void BindingTest::writesBack()
{
    QFETCH(QVariantMap, options);
    QFETCH(QVariant, edited);
    QFETCH(QVariant, stored);
    QFETCH(int, targetWrites);

    Model model;
    model.setSelection(1);
    Field field;
    bind(&field, Value, &model, Selection, options);
    // An edit equal to the value shown would be dropped by the field's setter without a signal,
    // and the row would prove nothing about writing back.
    QVERIFY(!isEqual(field.value(), edited));
    // Both counters already include the writes of the setup: the first selection and the value
    // pushed by bind.
    field.writes = 0;
    model.writes = 0;
    field.setValue(edited);
    QVERIFY2(isEqual(model.selection(), stored), qPrintable(describe(model.selection())));
    QCOMPARE(model.writes, targetWrites);
    // The write-back is not pushed into the field again.
    QCOMPARE(field.writes, 1);
    unbind(&field, Value);
}

void BindingTest::unbindAndInfo()
{
    Model model;
    Field field;
    // The model's selection is nil here, so the field shows the placeholder 0 from the start.
    const QVariantMap options { { NullPlaceholderBindingOption, 0 } };
    bind(&field, Value, &model, Selection, options);
    const BindingInfo info = bindingInfo(&field, Value);
    QVERIFY(info.isValid());
    QCOMPARE(info.target.data(), &model);
    QCOMPARE(info.keyPath, Selection);
    QCOMPARE(info.options, options);

    unbind(&field, Value);
    QVERIFY(!bindingInfo(&field, Value).isValid());
    model.setSelection(7);
    // The field keeps the 0 it was showing: unbinding does not clear it, and the later 7 no longer
    // arrives.
    QCOMPARE(field.value(), QVariant(0));
    field.setValue(9);
    QCOMPARE(model.selection(), QVariant(7));
}

// Whichever side goes first, the other stays usable and no longer hears of it.
void BindingTest::eitherSideDestroyedFirst()
{
    {
        auto *model = new Model;
        Field field;
        bind(&field, Value, model, Selection);
        QVERIFY(hasObservers(model));
        delete model;
        // The target reads as null once the model is gone, not as a dangling pointer.
        QVERIFY(!bindingInfo(&field, Value).target);
        field.setValue(1);
        QCOMPARE(field.value(), QVariant(1));
    }
    {
        Model model;
        auto *field = new Field;
        bind(field, Value, &model, Selection);
        QVERIFY(hasObservers(&model));
        delete field;
        // The registration on the model has to end with the field; otherwise the next change would
        // be delivered to a destroyed object.
        QVERIFY(!hasObservers(&model));
        model.setSelection(2);
        QCOMPARE(model.selection(), QVariant(2));
    }
}

} // namespace

// A core application is enough, since no widget is created.
QTEST_GUILESS_MAIN(BindingTest)
#include "tst_binding.moc"
