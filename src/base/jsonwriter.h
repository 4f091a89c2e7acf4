// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QStringView>

#include <cstring>
#include <functional>
#include <memory>

namespace luve {

// Writes JSON as it is made, in the two layouts QJsonDocument::toJson() writes (the same bytes),
// so a long entry is printed without first building the whole document in memory. The output
// goes to the sink in pieces of 64 KB at most; the caller writes keys in the order the
// output should have (QJsonDocument sorts them).
class JsonWriter
{
public:
    enum class Layout { Indented, Compact };
    using Sink = std::function<void(QByteArrayView)>;

    JsonWriter(Layout layout, Sink sink);
    ~JsonWriter();
    JsonWriter(const JsonWriter &) = delete;
    JsonWriter &operator=(const JsonWriter &) = delete;

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The key of the next value inside an object.
    void key(QLatin1StringView name);
    void value(QStringView text);
    void value(bool flag);
    // Hands whatever is left to the sink; the destructor does it too.
    void flush();

private:
    void beforeValue();
    void close(char bracket);
    void newLine(int depth);
    // Room for n more bytes, handing the buffer to the sink first when it lacks it.
    char *room(qsizetype n);
    void put(const char *bytes, qsizetype n)
    {
        std::memcpy(room(n), bytes, size_t(n)), m_used += n;
    }
    void put(char c) { *room(1) = c, ++m_used; }

    Layout m_layout;
    Sink m_sink;
    std::unique_ptr<char[]> m_buffer;
    qsizetype m_used = 0;
    // Per open level: whether it holds a value yet (for the separating comma).
    QByteArray m_filled;
    bool m_afterKey = false;
};

} // namespace luve
