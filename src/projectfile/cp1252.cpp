#include "projectfile/cp1252.h"
namespace luve::cp1252 {
QString decode(QByteArrayView bytes) { return QString::fromLatin1(bytes); }
bool canEncode(QChar c) { return c.unicode() < 256; }
qsizetype firstUnencodable(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!canEncode(text[i]))
            return i;
    return -1;
}
QByteArray encode(QStringView text) { return text.toLatin1(); }
} // namespace luve::cp1252
