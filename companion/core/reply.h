#pragma once

#include <QVariantMap>

#include <functional>

// One message for Ocellan. Most are finished dictionaries; a large one (the component tree)
// is plain values read from the live objects on the GUI thread together with the step that
// turns them into the dictionary, so that this step runs wherever the message is archived,
// off the host's GUI thread. The step must touch no QObject. Copies share the step.
namespace companion {

class Reply
{
public:
    using Builder = std::function<QVariantMap()>;

    Reply(QVariantMap message);
    explicit Reply(Builder builder);

    // The dictionary, built now when it was left to the writer.
    QVariantMap message() const;
    operator QVariantMap() const { return message(); }

private:
    QVariantMap m_message;
    Builder m_builder;
};

} // namespace companion
