#include "companion/core/companionlog.h"
#include "connection/connectionlog.h"
#include "objectmodel/objectmodellog.h"
#include "observation/observationlog.h"
#include "platform/platformlog.h"
#include "wire/wirelog.h"

#include <QTest>

using Category = const QLoggingCategory &(*)();
Q_DECLARE_METATYPE(Category)

// Each module writes under a category of its own, declared in its folder; the wire's traffic
// trace is off unless asked for, its warnings are not.
class LogCategoriesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachModuleHasItsCategory_data();
    void eachModuleHasItsCategory();
    void wireTraceIsOffByDefault();
};

void LogCategoriesTest::eachModuleHasItsCategory_data()
{
    QTest::addColumn<Category>("category");
    QTest::addColumn<QString>("name");

    QTest::newRow("platform") << Category(platformLog) << "ocellan.platform";
    QTest::newRow("wire") << Category(wireLog) << "ocellan.wire";
    QTest::newRow("wire trace") << Category(wireTraceLog) << "ocellan.wire.trace";
    QTest::newRow("object model") << Category(objectmodelLog) << "ocellan.objectmodel";
    QTest::newRow("observation") << Category(observationLog) << "ocellan.observation";
    QTest::newRow("connection") << Category(connectionLog) << "ocellan.connection";
    QTest::newRow("companion") << Category(companionLog) << "ocellan.companion";
}

void LogCategoriesTest::eachModuleHasItsCategory()
{
    QFETCH(Category, category);
    QFETCH(QString, name);
    QCOMPARE(QString::fromLatin1(category().categoryName()), name);
    QVERIFY(category().isWarningEnabled());
}

void LogCategoriesTest::wireTraceIsOffByDefault()
{
    QVERIFY(!wireTraceLog().isDebugEnabled());
}

QTEST_GUILESS_MAIN(LogCategoriesTest)
#include "tst_logcategories.moc"
