/*
 * Converts between the program's byte strings and Qt's strings, for display text, file paths and
 * multi-line text. Multi-line text has LF breaks inside Qt and CR LF breaks in the bytes handed
 * back.
 */
#include "gui/QtText.h"

#include <QFile>

#include "common/Encoding.h"
#include "common/StringUtils.h"

namespace pf {

QString BytesToDisplay(std::string_view bytes) {
    const std::string valid = ToValidUtf8(bytes);
    // The size is passed along so that a zero byte inside the text does not end it.
    return QString::fromUtf8(valid.data(), static_cast<qsizetype>(valid.size()));
}

std::string DisplayToBytes(const QString& text) {
    return text.toUtf8().toStdString();
}

// Paths use Qt's file name coding in both directions, so this and QStringToPath() belong together.
QString PathToQString(const std::string& path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string QStringToPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

namespace {

// CR LF, a lone CR and a lone LF all end a line in the program's text files.
std::string WithLfLineBreaks(std::string_view bytes) {
    // The pairs must go first: "a\r\nb" becomes "a\nb", while replacing lone CRs first would make
    // two breaks of it.
    return ReplaceAll(ReplaceAll(bytes, "\r\n", "\n"), "\r", "\n");
}

}  // namespace

QString MultiLineBytesToDisplay(std::string_view bytes) {
    return BytesToDisplay(WithLfLineBreaks(bytes));
}

QString MultiLineBytesToDisplay(std::string_view bytes, TextEncoding encoding) {
    const std::string utf8 = DecodeToUtf8(WithLfLineBreaks(bytes), encoding);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::optional<std::string> DisplayToMultiLineBytes(const QString& text, TextEncoding encoding) {
    return EncodeFromUtf8(DisplayToMultiLineBytes(text), encoding);
}

std::string DisplayToMultiLineBytes(const QString& text) {
    QString normalized = text;
    normalized.replace(QChar(0x2029), QLatin1Char('\n'));  // paragraph separator
    normalized.replace(QChar(0x2028), QLatin1Char('\n'));  // line separator
    return ReplaceAll(normalized.toUtf8().toStdString(), "\n", "\r\n");
}

}  // namespace pf
