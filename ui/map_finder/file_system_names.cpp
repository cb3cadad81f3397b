/*
 * Carries names between QString and std::filesystem::path without loss, and turns system error
 * codes into failures. Off Windows, both directions must share one base value for bytes that are
 * not UTF-8.
 */
#include "map_finder/file_system_names.h"

#ifndef _WIN32
#include "utf8.h"
#endif

#include "platform.h"

#include <QDir>

#include <string>
#include <string_view>

namespace orvane::ui {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32
constexpr char16_t KeptByte = 0xDC00;

bool IsKeptByte(const QString& text, qsizetype i)
{
    const char16_t code = text.at(i).unicode();
    // A low surrogate after a high one is half of a real character: U+1F480 is D83D DC80, and its
    // DC80 must not turn into the byte 0x80.
    return code >= KeptByte + 0x80 && code <= KeptByte + 0xFF && (i == 0 || !text.at(i - 1).isHighSurrogate());
}
#endif

}  // namespace

fs::path ToFsPath(const QString& path)
{
#ifdef _WIN32
    return fs::path(QDir::toNativeSeparators(path).toStdWString());
#else
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(path.size()));
    // Start of the text not yet written. Runs between kept bytes are encoded whole, so no
    // surrogate pair is split: "a", U+DCFF, "b" gives the bytes 61 FF 62.
    qsizetype done = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!IsKeptByte(path, i))
            continue;
        bytes += QStringView(path).mid(done, i - done).toUtf8().toStdString();
        bytes += static_cast<char>(path.at(i).unicode() - KeptByte);
        done = i + 1;
    }
    bytes += QStringView(path).mid(done).toUtf8().toStdString();
    return fs::path(std::move(bytes));
#endif
}

QString FromFsPath(const fs::path& path)
{
#ifdef _WIN32
    return QString::fromStdWString(path.native());
#else
    namespace utf8 = platform::utf8;
    const std::string_view bytes = path.native();
    if (utf8::FirstMalformed(bytes) == std::string_view::npos)
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString name;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t start = pos;
        const char32_t code = utf8::Next(bytes, pos);
        if (code != utf8::Malformed) {
            name += QChar::fromUcs4(code);
            continue;
        }
        // Next() has moved pos past the malformed bytes, and each becomes a code unit of its own.
        // Without the unsigned cast, 0xFF in a signed char would count as -1 and give U+DBFF
        // instead of U+DCFF.
        for (std::size_t i = start; i < pos; ++i)
            name += QChar(static_cast<char16_t>(KeptByte + static_cast<unsigned char>(bytes[i])));
    }
    return name;
#endif
}

Failure FailureOf(const std::error_code& error)
{
    return Fail(platform::AsClause(QString::fromLocal8Bit(error.message()).trimmed().toStdString()));
}

}  // namespace orvane::ui
