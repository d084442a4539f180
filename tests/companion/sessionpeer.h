#pragma once

#include "companion/core/link/companionsession.h"
#include "companion/core/mapping/componentref.h"
#include "wire/typesfactory.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QVariantMap>

#include <memory>
#include <utility>

// A session that got Ocellan's types table, with every answer it sent: Ocellan's end of one
// session, for the companion's tests that drive a session directly.
struct Peer
{
    QList<QVariantMap> sent;
    companion::CompanionSession session;

    // With the peers' work given, as the client gives every session of the process the same.
    explicit Peer(std::shared_ptr<companion::PeerWork> work = {})
        : session(
            [this](const QVariantMap &message) { sent.append(message); }, nullptr, std::move(work))
    {
        session.receive(QVariantMap { { QStringLiteral("command"), QStringLiteral("set-types") },
            { QStringLiteral("types"), PZTypesFactory().createTypes() } });
    }

    // The answer the command brought, if any.
    QVariantMap command(const char *name, QVariantMap arguments = {})
    {
        arguments.insert(QStringLiteral("command"), QString::fromLatin1(name));
        const qsizetype before = sent.size();
        session.receive(arguments);
        // A large tree is read over several turns of the event loop.
        if (arguments.value(QStringLiteral("command")) == QStringLiteral("get-components"))
            (void)QTest::qWaitFor([&] { return sent.size() > before; }, 20000);
        return sent.size() > before ? sent.last() : QVariantMap();
    }

    QVariantMap tree()
    {
        return command("get-components").value(QStringLiteral("components")).toMap();
    }

    // A menu item or tool bar item is its action in the menu, menu bar or tool bar given, or
    // else in the first that shows it.
    quint64 index(QObject *object, companion::Role role = companion::Role::Object, int part = 0,
        QObject *holder = nullptr)
    {
        if (!holder && companion::isHeldRole(role))
            holder = firstHolder(qobject_cast<QAction *>(object), role);
        return session.registry().indexOf(object, role, part, holder);
    }

    static QObject *firstHolder(QAction *action, companion::Role role)
    {
        for (QObject *associated : action ? action->associatedObjects() : QObjectList()) {
            const bool fits = role == companion::Role::ToolbarItem
                ? qobject_cast<QToolBar *>(associated) != nullptr
                : qobject_cast<QMenu *>(associated) || qobject_cast<QMenuBar *>(associated);
            if (fits)
                return associated;
        }
        return nullptr;
    }

    QVariantMap component(
        QObject *object, companion::Role role = companion::Role::Object, int part = 0)
    {
        return tree().value(QString::number(index(object, role, part))).toMap();
    }

    QVariantMap properties(
        QObject *object, companion::Role role = companion::Role::Object, int part = 0)
    {
        return command(
            "get-properties", { { QStringLiteral("component"), index(object, role, part) } })
            .value(QStringLiteral("properties"))
            .toMap();
    }

    // The refusal the write was answered with; empty when it was taken (and not answered).
    QString set(QObject *object, const QString &key, const QVariant &value,
        companion::Role role = companion::Role::Object, int part = 0)
    {
        const qsizetype before = sent.size();
        command("set-property",
            { { QStringLiteral("component"), index(object, role, part) },
                { QStringLiteral("key"), key }, { QStringLiteral("value"), value },
                { QStringLiteral("serial"), 5 } });
        return sent.size() > before ? sent.last().value(QStringLiteral("error")).toString()
                                    : QString();
    }
};
