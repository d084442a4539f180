/*
 * Turns token lists into mime data and back. Writing stores a JSON array of the token values
 * beside the joined text. Reading tries the array first and falls back to the text, so a damaged
 * array costs the token boundaries but not the content. The clipboard functions wrap the mime
 * functions, and write() compares against the same payload bytes it stores.
 */
#include "uikit/tokenpasteboard.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>

namespace {

QByteArray payload(const PZTokenList &tokens)
{
    QJsonArray values;
    for (const PZToken &token : tokens)
        values.append(token.value());
    return QJsonDocument(values).toJson(QJsonDocument::Compact);
}

std::optional<PZTokenList> tokensFromPayload(const QByteArray &bytes)
{
    if (bytes.size() > PZTokenPasteboard::maximumLength * 6)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    PZTokenList tokens;
    qsizetype length = 0;
    for (const QJsonValue &value : document.array()) {
        // One element that is not a string refuses the whole list; no partial list is returned.
        if (!value.isString())
            return std::nullopt;
        // The limit applies to the sum, in UTF-16 units: two tokens of 40000 reach 80000 and are
        // refused together.
        length += value.toString().size();
        if (length > PZTokenPasteboard::maximumLength)
            return std::nullopt;
        tokens.append(PZToken(value.toString()));
    }
    return tokens;
}

QString joined(const PZTokenList &tokens)
{
    QString text;
    for (const PZToken &token : tokens)
        text += token.value();
    return text;
}

} // namespace

QString PZTokenPasteboard::tokensMimeType()
{
    return QStringLiteral("application/x-ocellan-tokens");
}

std::unique_ptr<QMimeData> PZTokenPasteboard::mimeDataForTokens(const PZTokenList &tokens)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(tokensMimeType(), payload(tokens));
    data->setText(joined(tokens));
    return data;
}

std::optional<PZTokenList> PZTokenPasteboard::tokensFromMimeData(const QMimeData *data)
{
    if (!data)
        return std::nullopt;
    if (data->hasFormat(tokensMimeType())) {
        if (auto tokens = tokensFromPayload(data->data(tokensMimeType())))
            return tokens;
    }
    if (!data->hasText())
        return std::nullopt;
    const QString text = data->text();
    if (text.size() > maximumLength)
        return std::nullopt;
    // Empty text is a successful read of no tokens, distinct from nullopt.
    if (text.isEmpty())
        return PZTokenList();
    return PZTokenList { PZToken(text) };
}

bool PZTokenPasteboard::write(const PZTokenList &tokens, QClipboard::Mode mode)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    const QByteArray written = payload(tokens);
    // The clipboard takes ownership of the mime data, hence release().
    clipboard->setMimeData(mimeDataForTokens(tokens).release(), mode);
    // The clipboard drops data it cannot take (a mode the platform lacks, a lost selection
    // ownership); only reading our own data back proves the write.
    const QMimeData *held = clipboard->mimeData(mode);
    return held && held->data(tokensMimeType()) == written;
}

std::optional<PZTokenList> PZTokenPasteboard::read(QClipboard::Mode mode)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return std::nullopt;
    return tokensFromMimeData(clipboard->mimeData(mode));
}
