#include "companion/core/mapping/classfacts.h"

#include <QMetaObject>
#include <QStringList>

#include <dlfcn.h>

#include <cstring>
#include <unordered_map>

namespace companion {

namespace {

QString definingFile(const QMetaObject *meta)
{
    Dl_info info {};
    if (!dladdr(meta, &info) || !info.dli_fname)
        return {};
    return QString::fromLocal8Bit(info.dli_fname);
}

ClassFacts factsOf(const QMetaObject *meta)
{
    ClassFacts facts;
    facts.className = QString::fromLatin1(meta->className());
    QStringList names;
    for (const QMetaObject *super = meta->superClass(); super; super = super->superClass())
        names.append(QString::fromLatin1(super->className()));
    facts.superclasses = names.join(QStringLiteral(", "));
    names.prepend(facts.className);
    facts.selfAndSuperclasses = names.join(QStringLiteral(", "));
    facts.bundlePath = definingFile(meta);
    return facts;
}

} // namespace

const ClassFacts &ClassFacts::of(const QMetaObject *meta)
{
    // Node-based, so the facts handed out stay where they are while others are added.
    static std::unordered_map<const QMetaObject *, ClassFacts> known;
    auto found = known.find(meta);
    // A plug-in unloaded and another loaded may put a different class at the same address;
    // the name tells them apart.
    if (found != known.end()
        && found->second.className
            == QLatin1StringView(meta->className(), qsizetype(std::strlen(meta->className()))))
        return found->second;
    return known.insert_or_assign(meta, factsOf(meta)).first->second;
}

} // namespace companion
