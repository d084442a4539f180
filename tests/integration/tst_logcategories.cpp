/*
 * Checks the name and the default levels of the logging category behind each module's log
 * function. The table holds pointers to those functions, and the test calls the one in its row to
 * get the category. The levels are the ones in force in the running process, so logging rules from
 * outside, such as the QT_LOGGING_RULES variable, change the outcome.
 */
#include "app/applog.h"
#include "attach/attachlog.h"
#include "companion/core/base/companionlog.h"
#include "connection/connectionlog.h"
#include "editors/editorslog.h"
#include "inspector/inspectorlog.h"
#include "layout/layoutlog.h"
#include "objectmodel/objectmodellog.h"
#include "observation/observationlog.h"
#include "platform/platformlog.h"
#include "uikit/uikitlog.h"
#include "wire/wirelog.h"

#include <QTest>

using Category = const QLoggingCategory &(*)();
// Test data travels through Qt's meta-type system, which has to know a function pointer type
// before it can be a column.
Q_DECLARE_METATYPE(Category)

// Each module writes under a category of its own, declared in its folder; its warnings are on,
// its debug messages (the wire's traffic trace among them) off unless asked for.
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

    // The cast gives the item exactly the column's type, which Qt Test checks as a row is filled;
    // a bare function name would not have it.
    QTest::newRow("platform") << Category(platformLog) << "ocellan.platform";
    QTest::newRow("wire") << Category(wireLog) << "ocellan.wire";
    QTest::newRow("wire trace") << Category(wireTraceLog) << "ocellan.wire.trace";
    QTest::newRow("object model") << Category(objectmodelLog) << "ocellan.objectmodel";
    QTest::newRow("observation") << Category(observationLog) << "ocellan.observation";
    QTest::newRow("connection") << Category(connectionLog) << "ocellan.connection";
    QTest::newRow("ui kit") << Category(uikitLog) << "ocellan.uikit";
    QTest::newRow("attach") << Category(attachLog) << "ocellan.attach";
    QTest::newRow("inspector") << Category(inspectorLog) << "ocellan.inspector";
    QTest::newRow("editors") << Category(editorsLog) << "ocellan.editors";
    QTest::newRow("layout") << Category(layoutLog) << "ocellan.layout";
    QTest::newRow("app") << Category(appLog) << "ocellan.app";
    QTest::newRow("companion") << Category(companionLog) << "ocellan.companion";
}

void LogCategoriesTest::eachModuleHasItsCategory()
{
    QFETCH(Category, category);
    QFETCH(QString, name);
    // categoryName() returns a plain C string, so it is converted to compare as text and not as an
    // address.
    QCOMPARE(QString::fromLatin1(category().categoryName()), name);
    QVERIFY(category().isWarningEnabled());
    QVERIFY(!category().isDebugEnabled());
}

void LogCategoriesTest::wireTraceIsOffByDefault()
{
    // Asks the function directly, so this holds whatever rows the table has.
    QVERIFY(!wireTraceLog().isDebugEnabled());
}

// Logging needs no windows, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(LogCategoriesTest)
#include "tst_logcategories.moc"
