#include "inspector/descriptionelement.h"

#include "inspector/descriptionerror.h"

#include <QCoreApplication>
#include <QFile>
#include <QXmlStreamReader>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void failToRead(const QString &file, const QString &reason, qint64 line)
{
    throw PZDescriptionError(
        QStringLiteral("Unable to read file from URL %1: %2").arg(file, reason), file, line);
}

QString translated(const char *text)
{
    return QCoreApplication::translate("PZDescriptionElement", text);
}

// The line of the first start tag carrying more than `bound` attributes, 0 when there is none.
// The XML parser compares every attribute of a tag with every other, so a tag with very many
// takes quadratic time before the reader sees any of them: they are counted first, in one
// pass over the bytes (an attribute is an "=" outside quotes, inside a tag).
qint64 lineOfCrowdedTag(const QByteArray &data, int bound)
{
    qint64 line = 1, tagLine = 0;
    int attributes = 0;
    bool inTag = false;
    char quote = 0;
    const qsizetype size = data.size();
    for (qsizetype at = 0; at < size; ++at) {
        const char c = data[at];
        if (c == '\n')
            ++line;
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (inTag) {
            if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                inTag = false;
            } else if (c == '=' && ++attributes > bound) {
                return tagLine;
            }
        } else if (c == '<') {
            const QByteArrayView rest = QByteArrayView(data).sliced(at);
            // Comments, character data and declarations may hold any text: skip them whole.
            const auto skipTo = [&](const char *end) {
                const qsizetype found = data.indexOf(end, at);
                const qsizetype stop = found < 0 ? size : found + qsizetype(std::strlen(end));
                line += QByteArrayView(data).sliced(at, stop - at).count('\n');
                at = stop - 1;
            };
            if (rest.startsWith("<!--"))
                skipTo("-->");
            else if (rest.startsWith("<![CDATA["))
                skipTo("]]>");
            else if (rest.startsWith("<?"))
                skipTo("?>");
            else if (rest.startsWith("<!"))
                skipTo(">");
            else {
                inTag = true;
                tagLine = line;
                attributes = 0;
            }
        }
    }
    return 0;
}

} // namespace

PZDescriptionElement::PZDescriptionElement(QString name, QString file, qint64 line)
    : m_name(std::move(name))
    , m_file(std::move(file))
    , m_line(line)
{ }

bool PZDescriptionElement::hasAttribute(const QString &name) const
{
    for (const auto &attribute : m_attributes)
        if (attribute.first == name)
            return true;
    return false;
}

QString PZDescriptionElement::attribute(const QString &name) const
{
    for (const auto &attribute : m_attributes)
        if (attribute.first == name)
            return attribute.second.isNull() ? QString(QLatin1String("")) : attribute.second;
    return {};
}

void PZDescriptionElement::addAttribute(const QString &name, const QString &value)
{
    m_attributes.append({ name, value });
}

PZDescriptionElement *PZDescriptionElement::addChild(std::unique_ptr<PZDescriptionElement> child)
{
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

std::shared_ptr<const PZDescriptionElement> PZDescriptionElement::readFile(const QString &file)
{
    QFile device(file);
    if (file.startsWith(u':')) {
        // A Qt resource: compiled into the program, never a device or a pipe.
        if (!device.open(QIODevice::ReadOnly))
            failToRead(file, device.errorString(), 0);
    } else {
        // Opened without waiting (a FIFO would block the reading until a writer came) and read
        // only when it is a regular file; the check is made on what was opened, not on the name.
        const int descriptor
            = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            failToRead(file, QString::fromLocal8Bit(std::strerror(errno)), 0);
        struct stat status = {};
        if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(descriptor);
            failToRead(file, translated("The file is not a regular file."), 0);
        }
        if (!device.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(descriptor);
            failToRead(file, device.errorString(), 0);
        }
    }
    if (device.size() > MaximumFileSize)
        failToRead(file, translated("The file is too large."), 0);
    return read(device, file);
}

std::shared_ptr<const PZDescriptionElement> PZDescriptionElement::read(
    QIODevice &device, const QString &file)
{
    const QByteArray data = device.read(MaximumFileSize + 1);
    if (data.size() > MaximumFileSize)
        failToRead(file, translated("The file is too large."), 0);

    if (const qint64 line = lineOfCrowdedTag(data, MaximumAttributeCount))
        failToRead(file, translated("An element has too many attributes."), line);

    QXmlStreamReader reader(data);
    std::shared_ptr<PZDescriptionElement> root;
    // The open elements, innermost last; they are owned by the tree from the root down.
    std::vector<PZDescriptionElement *> open;
    int count = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            failToRead(file, translated("Document type declarations are not supported."),
                reader.lineNumber());
        case QXmlStreamReader::StartElement: {
            if (int(open.size()) >= MaximumDepth)
                failToRead(
                    file, translated("The elements are nested too deeply."), reader.lineNumber());
            if (++count > MaximumElementCount)
                failToRead(
                    file, translated("The file has too many elements."), reader.lineNumber());
            auto element = std::make_unique<PZDescriptionElement>(
                reader.qualifiedName().toString(), file, reader.lineNumber());
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                element->addAttribute(
                    attribute.qualifiedName().toString(), attribute.value().toString());
            PZDescriptionElement *added = nullptr;
            if (open.empty()) {
                root = std::shared_ptr<PZDescriptionElement>(element.release());
                added = root.get();
            } else {
                added = open.back()->addChild(std::move(element));
            }
            open.push_back(added);
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        failToRead(file, reader.errorString(), reader.lineNumber());
    if (!root)
        failToRead(file, translated("The file has no root element."), reader.lineNumber());
    return root;
}
