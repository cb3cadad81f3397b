/*
 * Builds the text for a COM error in three steps: the system's message table, then a short list of
 * fallback words, then the bare number. The hexadecimal number is part of the result in each case.
 */
#include "com.h"

#include "platform.h"

#include <QString>

namespace orvane::browser {

std::string ComError(HRESULT result)
{
    const auto code = static_cast<DWORD>(result);
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in text, hence the
    // cast; LocalFree gives it back below.
    auto format = [&text](DWORD id) {
        return FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                  | FORMAT_MESSAGE_IGNORE_INSERTS,
                              nullptr, id, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    };
    DWORD length = format(code);
    // An HRESULT that wraps a Win32 error is looked up again by its low 16 bits: 0x80070005
    // becomes 5.
    if (!length && HRESULT_FACILITY(result) == FACILITY_WIN32)
        length = format(HRESULT_CODE(result));
    QString words = length ? QString::fromWCharArray(text, static_cast<qsizetype>(length)).trimmed() : QString();
    if (text)
        LocalFree(text);
    // Windows' own words for the errors met here, where the system has none
    // (Wine has few for COM).
    if (words.isEmpty()) {
        switch (result) {
        case REGDB_E_CLASSNOTREG: words = QStringLiteral("Class not registered"); break;
        case CLASS_E_CLASSNOTAVAILABLE: words = QStringLiteral("ClassFactory cannot supply requested class"); break;
        case E_NOINTERFACE: words = QStringLiteral("No such interface supported"); break;
        case RPC_E_CHANGED_MODE: words = QStringLiteral("Cannot change thread mode after it is set"); break;
        default: break;
        }
    }
    words = QString::fromStdString(platform::AsClause(words.toStdString()));
    const QString number
        = QStringLiteral("0x") + QString::number(code, 16).toUpper().rightJustified(8, QLatin1Char('0'));
    // The two-argument arg fills both places in one pass, so a "%2" inside words stays as it is.
    return (words.isEmpty() ? QStringLiteral("error %1").arg(number) : QStringLiteral("%1 (%2)").arg(words, number))
        .toStdString();
}

}  // namespace orvane::browser
