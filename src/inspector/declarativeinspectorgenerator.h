#pragma once

#include "inspector/descriptionerror.h"
#include "inspector/editorregistry.h"
#include "inspector/inspectorconfiguration.h"

#include <QDir>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PZDeclarativeInspectorGeneratorDelegate;
class PZDescriptionElement;
class PZInspector;
class PZInspectorChooser;
class PZInspectorChooserChoice;
class PZInspectorNode;
class PZInspectorPlane;
class PZInspectorProperty;
class PZInspectorSection;
class PZInspectorSlice;
class PZInspectorSliver;
class PZTabbedInspector;
class PZVisibleInspectorNode;

// Builds an inspector tree (a tabbed inspector, a pane or a slice, down to the editors and their
// options) from an inspector description, every node made for the owner. Files that elements
// include are read from the bundle and built in place; every node is made through the editor
// registry from the element's attributes; property types other than the kit's own go to the
// delegate. Within one reading each file is read and parsed once, however often it is included.
// It keeps nothing of a reading: each entry operation reads the files anew and hands the caller
// a new tree.
//
// Descriptions are untrusted input. A fault anywhere (unreadable or malformed file, unknown
// element where one is not allowed, bad attribute text, include cycle, too large a tree) ends the
// reading with a PZDescriptionError naming the file and line; the nodes built so far are
// destroyed before they were ever installed, so nothing half-built reaches the owner.
class PZDeclarativeInspectorGenerator
{
public:
    // Folder that holds the application's own descriptions (Qt resources).
    static QDir mainBundle();
    // The main bundle's description of that name and extension; empty when there is none.
    static QString resourcePath(const QString &name, const QString &extension);

    PZDeclarativeInspectorGenerator();
    ~PZDeclarativeInspectorGenerator();

    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }
    QObject *owner() const { return m_owner; }
    void setOwner(QObject *owner) { m_owner = owner; }
    // Not owned; must outlive the entry operations that use it.
    PZDeclarativeInspectorGeneratorDelegate *delegate() const { return m_delegate; }
    void setDelegate(PZDeclarativeInspectorGeneratorDelegate *delegate) { m_delegate = delegate; }
    // Where "file" attributes and image names resolve; the main bundle unless set.
    QDir bundle() const { return m_bundle; }
    void setBundle(const QDir &bundle) { m_bundle = bundle; }

    // The entry operations. Fail the assertions "Missing URL" and "Missing owner" when either is
    // not set. A description fault gives nothing, with the fault in *error when asked for.
    std::unique_ptr<PZTabbedInspector> createTabbedInspector(PZDescriptionError *error = nullptr);
    std::unique_ptr<PZInspectorPlane> createPane(PZDescriptionError *error = nullptr);
    std::unique_ptr<PZInspectorSlice> createSlice(PZDescriptionError *error = nullptr);

    // For property builders and the delegate. The settings every editor shares, read from the
    // element in the description's order with the reader's defaults: title, titleKeyPath,
    // valueTransformer, keyPath, enabled, enabledValueTransformer, enabledKeyPath, then the
    // builder's own (for "bits" and "bitMask"), then actionSelector and actionName.
    PZEditorSettings commonSettings(const PZInspectorConfiguration &configuration,
        const PZEditorSettings &beforeAction = {}) const;
    // Makes the node of the class through the editor registry for the owner, with the settings
    // in order. Fails the element with "Missing class <name>" for a class the registry lacks,
    // "Class <name> is not a <kind>" for one of another kind, and the registry's message for a
    // setting it refuses.
    std::unique_ptr<PZInspectorNode> createNode(const PZInspectorConfiguration &configuration,
        QStringView className, const QMetaObject &kind, const PZEditorSettings &settings) const;
    std::unique_ptr<PZInspectorProperty> createProperty(
        const PZInspectorConfiguration &configuration, QStringView className,
        const PZEditorSettings &settings) const;
    // Applies the settings to a node that exists (an included one), failing the element as
    // createNode does.
    void applySettings(const PZInspectorConfiguration &configuration, PZInspectorNode &node,
        const PZEditorSettings &settings) const;
    // The named image of the attribute (see imageNamed; plain names are looked for in the bundle
    // first): none for an absent or empty text, the failure "Missing image with name <text>" for
    // a name without an image or one that is not an image name.
    QIcon imageValueNamed(const PZInspectorConfiguration &configuration, const QString &name) const;
    // Builds one "property" element: one of the kit's own types, else the file it includes, else
    // what the delegate builds.
    std::unique_ptr<PZInspectorProperty> createPropertyForConfiguration(
        const PZInspectorConfiguration &configuration);

    // How deeply files may include one another, how deeply elements may nest across included
    // files, and how many elements one reading may build.
    static constexpr int MaximumIncludeDepth = 32;
    static constexpr int MaximumDepth = 256;
    static constexpr int MaximumElementCount = 100000;
    // How many bytes of files one reading may read, the description and its includes together.
    static constexpr qint64 MaximumBytesRead = 16 * 1024 * 1024;

private:
    template <typename Node>
    std::unique_ptr<Node> createNode(const PZInspectorConfiguration &configuration,
        QStringView className, const PZEditorSettings &settings = {}) const
    {
        return std::unique_ptr<Node>(static_cast<Node *>(
            createNode(configuration, className, Node::staticMetaObject, settings).release()));
    }
    template <typename Node, typename Build>
    std::unique_ptr<Node> read(
        const QString &root, const QString &wrongRoot, Build build, PZDescriptionError *error);
    // The root of the file, read and parsed on its first use in this reading only.
    PZInspectorConfiguration configurationFromFile(const QString &path);
    std::optional<PZInspectorConfiguration> includedConfiguration(
        const PZInspectorConfiguration &configuration);
    // Builds the included root while its file counts as being read.
    template <typename Build>
    auto buildIncluded(const PZInspectorConfiguration &included, Build build);
    // Counts one element being built for the bounds; the scope ends its nesting.
    class ElementScope
    {
    public:
        explicit ElementScope(PZDeclarativeInspectorGenerator *generator)
            : m_generator(generator)
        { }
        ElementScope(const ElementScope &) = delete;
        ElementScope &operator=(const ElementScope &) = delete;
        ~ElementScope() { --m_generator->m_depth; }

    private:
        PZDeclarativeInspectorGenerator *m_generator;
    };
    [[nodiscard]] ElementScope enterElement(const PZInspectorConfiguration &configuration);

    std::unique_ptr<PZTabbedInspector> createTabbedInspectorForConfiguration(
        const PZInspectorConfiguration &configuration);
    std::unique_ptr<PZInspectorPlane> createPaneForConfiguration(
        const PZInspectorConfiguration &configuration);
    std::unique_ptr<PZInspector> createInspectorForConfiguration(
        const PZInspectorConfiguration &configuration);
    std::unique_ptr<PZInspectorSlice> createSliceForConfiguration(
        const PZInspectorConfiguration &configuration);
    std::unique_ptr<PZInspectorSection> createSectionForConfiguration(
        const PZInspectorConfiguration &configuration);
    std::unique_ptr<PZInspectorChooser> createChooserForConfiguration(
        const PZInspectorConfiguration &configuration);
    std::unique_ptr<PZInspectorChooserChoice> createChooserChoiceForConfiguration(
        const PZInspectorConfiguration &configuration);
    std::unique_ptr<PZInspectorSliver> createSliverForConfiguration(
        const PZInspectorConfiguration &configuration);
    // The rows of a section or a choice: every child element, "sliver" or "chooser".
    std::vector<std::unique_ptr<PZInspectorNode>> createSliversAndChoosers(
        const PZInspectorConfiguration &configuration);
    // The visibility settings, when the element gives them.
    static PZEditorSettings visibilitySettings(const PZInspectorConfiguration &configuration);

    QString m_url;
    QPointer<QObject> m_owner;
    PZDeclarativeInspectorGeneratorDelegate *m_delegate = nullptr;
    QDir m_bundle;
    // The files being read, outermost first, to find include cycles.
    QStringList m_reading;
    // The files read in this reading, by identity, and their size together.
    QHash<QString, std::shared_ptr<const PZDescriptionElement>> m_trees;
    qint64 m_bytesRead = 0;
    int m_elementCount = 0;
    int m_depth = 0;
};
