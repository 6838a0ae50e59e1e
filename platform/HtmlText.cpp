/*
 * Decodes the bytes of an HTML file by trying one reading after another, where a helper that
 * cannot vouch for its reading returns nullopt and leaves the bytes to the next. DecodeHtmlBytes()
 * sets that order, and ends with Windows-1252 because it gives a character for every byte and so
 * cannot fail.
 */
#include "HtmlText.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <array>
#include <optional>

namespace {

// The 32 places where Windows-1252 differs from Latin-1; the five undefined ones stay C1 controls.
constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// A charset name Qt does not know gives an invalid decoder, which counts as a failure just as
// malformed bytes do.
std::optional<QString> DecodeStrictly(QStringDecoder decoder, const QByteArray& bytes)
{
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> DecodeByBom(const QByteArray& bytes)
{
    const auto encoding = QStringConverter::encodingForData(bytes);
    if (!encoding ||
        !(bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")))
        return std::nullopt;
    QStringDecoder decoder(*encoding, QStringDecoder::Flag::ConvertInitialBom);
    // Errors are not checked here: once a mark is found, no other encoding is tried, even if the
    // bytes after it are malformed.
    QString text = decoder.decode(bytes);
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    return text;
}

QByteArray DeclaredCharset(const QByteArray& bytes)
{
    static const QRegularExpression charset(
        QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9._:-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    // Latin-1 turns each byte into one character, so the declaration can be searched for before
    // the encoding is known.
    const auto match = charset.match(QString::fromLatin1(bytes.left(1024)));
    return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

bool IsWindows1252Label(const QByteArray& name)
{
    // Browsers read all of these as Windows-1252, and so did the old exports.
    return name == "windows-1252" || name == "cp1252" || name == "x-cp1252" || name == "iso-8859-1" ||
           name == "iso8859-1" || name == "latin1" || name == "l1" || name == "us-ascii" || name == "ascii" ||
           name == "ansi_x3.4-1968";
}

std::optional<QString> DecodeByDeclaration(const QByteArray& bytes)
{
    const QByteArray name = DeclaredCharset(bytes);
    if (name.isEmpty())
        return std::nullopt;
    // Tested before Qt is asked by name, since true Latin-1 would turn the bytes 0x80 to 0x9F into
    // control characters.
    if (IsWindows1252Label(name))
        return DecodeWindows1252(bytes);
    // A file declared UTF-8 that is not valid UTF-8 is an old file with a wrong label.
    return DecodeStrictly(QStringDecoder(name.constData(), QStringDecoder::Flag::Stateless), bytes);
}

} // namespace

QString DecodeWindows1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        // Plain char may be signed, and a negative value would fail the range test. Byte 0x80
        // takes entry 0, U+20AC, while 0xE9 lies outside the table and stays U+00E9.
        const auto byte = static_cast<unsigned char>(c);
        *out++ = (byte >= 0x80 && byte < 0xA0) ? QChar(Windows1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

QString DecodeHtmlBytes(const QByteArray& bytes)
{
    if (auto text = DecodeByBom(bytes))
        return *text;
    if (auto text = DecodeByDeclaration(bytes))
        return *text;
    // Stateless makes a sequence cut off at the end an error instead of keeping it for a later
    // call.
    if (auto text =
            DecodeStrictly(QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless), bytes))
        return *text;
    return DecodeWindows1252(bytes);
}
