#pragma once

#include "uikit/token.h"

#include <QClipboard>

#include <memory>
#include <optional>

class QMimeData;

// Token lists on the clipboard and in drags: the tokens in a private form that keeps their
// boundaries, together with the joined text as plain text for every other program.
class PZTokenPasteboard
{
public:
    // Longest text accepted from the clipboard; longer content is refused, not truncated.
    static constexpr qsizetype maximumLength = 65536;

    static QString tokensMimeType();

    static std::unique_ptr<QMimeData> mimeDataForTokens(const PZTokenList &tokens);
    // The private form when it holds a well-formed list, otherwise one token holding the
    // whole plain text; nothing when the data holds neither or more than maximumLength.
    static std::optional<PZTokenList> tokensFromMimeData(const QMimeData *data);

    // Puts the tokens on the clipboard; true only when the clipboard now holds them.
    static bool write(const PZTokenList &tokens, QClipboard::Mode mode = QClipboard::Clipboard);
    static std::optional<PZTokenList> read(QClipboard::Mode mode = QClipboard::Clipboard);
};
