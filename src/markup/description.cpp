#include "markup/description.h"

namespace luve {

Description Description::plain(const QString &text)
{
    Description d;
    d.append(text, CharAttrs{});
    return d;
}

QString Description::plainText() const
{
    QString text;
    text.reserve(m_length);
    for (const Run &run : m_runs)
        text += run.text;
    return text;
}

void Description::append(QStringView text, const CharAttrs &attrs)
{
    if (text.isEmpty())
        return;
    m_length += text.size();
    if (!m_runs.isEmpty()) {
        Run &last = m_runs.last();
        if (last.attrs == attrs) {
            last.text += text;
            return;
        }
    }
    m_runs.emplaceBack(Run{text.toString(), attrs});
}

void Description::clear()
{
    m_runs.clear();
    m_length = 0;
}

} // namespace luve
