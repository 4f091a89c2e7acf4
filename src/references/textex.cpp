// SPDX-License-Identifier: GPL-3.0-or-later
#include "references/textex.h"

#include <QHash>

namespace luve {

namespace {

// Accent commands and the combining mark each puts on the following letter.
char16_t accentMark(QChar command)
{
    switch (command.unicode()) {
    case u'"':
        return 0x0308;
    case u'\'':
        return 0x0301;
    case u'`':
        return 0x0300;
    case u'^':
        return 0x0302;
    case u'~':
        return 0x0303;
    case u'=':
        return 0x0304;
    case u'.':
        return 0x0307;
    case u'u':
        return 0x0306;
    case u'v':
        return 0x030C;
    case u'H':
        return 0x030B;
    case u'c':
        return 0x0327;
    case u'k':
        return 0x0328;
    case u'r':
        return 0x030A;
    case u'd':
        return 0x0323;
    case u'b':
        return 0x0331;
    default:
        return 0;
    }
}

// Commands that stand for one character (or for nothing a row could show).
const QHash<QString, QString> &symbols()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("ss"), QStringLiteral("ß")},
        {QStringLiteral("SS"), QStringLiteral("SS")},
        {QStringLiteral("o"), QStringLiteral("ø")},
        {QStringLiteral("O"), QStringLiteral("Ø")},
        {QStringLiteral("ae"), QStringLiteral("æ")},
        {QStringLiteral("AE"), QStringLiteral("Æ")},
        {QStringLiteral("oe"), QStringLiteral("œ")},
        {QStringLiteral("OE"), QStringLiteral("Œ")},
        {QStringLiteral("aa"), QStringLiteral("å")},
        {QStringLiteral("AA"), QStringLiteral("Å")},
        {QStringLiteral("l"), QStringLiteral("ł")},
        {QStringLiteral("L"), QStringLiteral("Ł")},
        {QStringLiteral("i"), QStringLiteral("ı")},
        {QStringLiteral("j"), QStringLiteral("ȷ")},
        {QStringLiteral("S"), QStringLiteral("§")},
        {QStringLiteral("P"), QStringLiteral("¶")},
        {QStringLiteral("textendash"), QStringLiteral("–")},
        {QStringLiteral("textemdash"), QStringLiteral("—")},
        {QStringLiteral("textquotedbl"), QStringLiteral("\"")},
        {QStringLiteral("textasciitilde"), QStringLiteral("~")},
        {QStringLiteral("textbackslash"), QStringLiteral("\\")},
        {QStringLiteral("copyright"), QStringLiteral("©")},
        {QStringLiteral("textregistered"), QStringLiteral("®")},
        {QStringLiteral("texttrademark"), QStringLiteral("™")},
        {QStringLiteral("euro"), QStringLiteral("€")},
        {QStringLiteral("pounds"), QStringLiteral("£")},
        {QStringLiteral("dots"), QStringLiteral("…")},
        {QStringLiteral("ldots"), QStringLiteral("…")},
        {QStringLiteral("LaTeX"), QStringLiteral("LaTeX")},
        {QStringLiteral("TeX"), QStringLiteral("TeX")},
        {QStringLiteral("times"), QStringLiteral("×")},
        {QStringLiteral("pm"), QStringLiteral("±")},
        {QStringLiteral("cdot"), QStringLiteral("·")},
        {QStringLiteral("circ"), QStringLiteral("°")},
        {QStringLiteral("degree"), QStringLiteral("°")},
        {QStringLiteral("textdegree"), QStringLiteral("°")},
        {QStringLiteral("le"), QStringLiteral("≤")},
        {QStringLiteral("leq"), QStringLiteral("≤")},
        {QStringLiteral("ge"), QStringLiteral("≥")},
        {QStringLiteral("geq"), QStringLiteral("≥")},
        {QStringLiteral("infty"), QStringLiteral("∞")},
        {QStringLiteral("to"), QStringLiteral("→")},
        {QStringLiteral("rightarrow"), QStringLiteral("→")},
        {QStringLiteral("alpha"), QStringLiteral("α")},
        {QStringLiteral("beta"), QStringLiteral("β")},
        {QStringLiteral("gamma"), QStringLiteral("γ")},
        {QStringLiteral("delta"), QStringLiteral("δ")},
        {QStringLiteral("epsilon"), QStringLiteral("ε")},
        {QStringLiteral("varepsilon"), QStringLiteral("ε")},
        {QStringLiteral("zeta"), QStringLiteral("ζ")},
        {QStringLiteral("eta"), QStringLiteral("η")},
        {QStringLiteral("theta"), QStringLiteral("θ")},
        {QStringLiteral("vartheta"), QStringLiteral("ϑ")},
        {QStringLiteral("iota"), QStringLiteral("ι")},
        {QStringLiteral("kappa"), QStringLiteral("κ")},
        {QStringLiteral("lambda"), QStringLiteral("λ")},
        {QStringLiteral("mu"), QStringLiteral("μ")},
        {QStringLiteral("nu"), QStringLiteral("ν")},
        {QStringLiteral("xi"), QStringLiteral("ξ")},
        {QStringLiteral("omicron"), QStringLiteral("ο")},
        {QStringLiteral("pi"), QStringLiteral("π")},
        {QStringLiteral("varpi"), QStringLiteral("ϖ")},
        {QStringLiteral("rho"), QStringLiteral("ρ")},
        {QStringLiteral("varrho"), QStringLiteral("ϱ")},
        {QStringLiteral("sigma"), QStringLiteral("σ")},
        {QStringLiteral("varsigma"), QStringLiteral("ς")},
        {QStringLiteral("tau"), QStringLiteral("τ")},
        {QStringLiteral("upsilon"), QStringLiteral("υ")},
        {QStringLiteral("phi"), QStringLiteral("φ")},
        {QStringLiteral("varphi"), QStringLiteral("φ")},
        {QStringLiteral("chi"), QStringLiteral("χ")},
        {QStringLiteral("psi"), QStringLiteral("ψ")},
        {QStringLiteral("omega"), QStringLiteral("ω")},
        {QStringLiteral("Gamma"), QStringLiteral("Γ")},
        {QStringLiteral("Delta"), QStringLiteral("Δ")},
        {QStringLiteral("Theta"), QStringLiteral("Θ")},
        {QStringLiteral("Lambda"), QStringLiteral("Λ")},
        {QStringLiteral("Xi"), QStringLiteral("Ξ")},
        {QStringLiteral("Pi"), QStringLiteral("Π")},
        {QStringLiteral("Sigma"), QStringLiteral("Σ")},
        {QStringLiteral("Upsilon"), QStringLiteral("Υ")},
        {QStringLiteral("Phi"), QStringLiteral("Φ")},
        {QStringLiteral("Psi"), QStringLiteral("Ψ")},
        {QStringLiteral("Omega"), QStringLiteral("Ω")},
        // Spacing and breaks read as one blank; the rest is collapsed later.
        {QStringLiteral("\\"), QStringLiteral(" ")},
        {QStringLiteral(","), QStringLiteral(" ")},
        {QStringLiteral(";"), QStringLiteral(" ")},
        {QStringLiteral(" "), QStringLiteral(" ")},
        {QStringLiteral("quad"), QStringLiteral(" ")},
        {QStringLiteral("qquad"), QStringLiteral(" ")},
        {QStringLiteral("newline"), QStringLiteral(" ")},
        {QStringLiteral("par"), QStringLiteral(" ")},
    };
    return table;
}

// One pass over the text, without recursion: a group an accent applies to ({\"{u}}) is
// entered like any other, and the accent waits for the first character written after it. So
// nesting costs neither stack nor a second look at the text, however deep it goes.
class Converter
{
public:
    explicit Converter(QStringView tex) : m_in(tex) {}

    QString run()
    {
        m_out.reserve(m_in.size());
        while (m_pos < m_in.size())
            step();
        // Accents built as letter plus mark become the composed letters a row can save.
        if (m_marks)
            m_out = m_out.normalized(QString::NormalizationForm_C);
        return m_out.simplified();
    }

private:
    struct Group
    {
        qsizetype pendingBefore; // the accents waiting when it opened
        bool accent;             // opened as an accent's argument: \"{u}
    };

    QChar peek(qsizetype ahead = 0) const
    {
        return m_pos + ahead < m_in.size() ? m_in.at(m_pos + ahead) : QChar();
    }

    // Writes text; the accents waiting go on its first character.
    void write(QStringView text)
    {
        if (text.isEmpty())
            return;
        const qsizetype first = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
        m_out += text.first(first);
        if (!m_pending.isEmpty()) {
            // The innermost accent sits next to the letter: \'{\"u} is ǘ.
            for (qsizetype i = m_pending.size() - 1; i >= 0; --i)
                m_out += m_pending.at(i);
            m_pending.clear();
            m_marks = true;
        }
        m_out += text.sliced(first);
    }
    void write(QChar c) { write(QStringView(&c, 1)); }

    void step()
    {
        const QChar c = m_in.at(m_pos);
        switch (c.unicode()) {
        case u'{':
            ++m_pos;
            m_groups.append(Group{m_pending.size(), false});
            return;
        case u'}':
            ++m_pos;
            closeGroup();
            return;
        case u'$':
            ++m_pos;
            m_math = !m_math;
            return;
        case u'\\':
            command();
            return;
        case u'~':
            ++m_pos;
            write(m_math ? QChar(u'~') : QChar(u' '));
            return;
        case u'_':
        case u'^':
            // Sub- and superscripts of math are plain text in a row: H$_2$O is H2O.
            ++m_pos;
            if (!m_math)
                write(c);
            return;
        case u'-':
            if (!m_math && peek(1) == u'-') {
                if (peek(2) == u'-') {
                    write(QChar(0x2014));
                    m_pos += 3;
                } else {
                    write(QChar(0x2013));
                    m_pos += 2;
                }
                return;
            }
            break;
        case u'`':
            if (peek(1) == u'`') {
                write(QChar(u'"'));
                m_pos += 2;
                return;
            }
            break;
        case u'\'':
            if (peek(1) == u'\'') {
                write(QChar(u'"'));
                m_pos += 2;
                return;
            }
            break;
        default:
            break;
        }
        // A character outside the BMP stays whole under an accent.
        const qsizetype length = c.isHighSurrogate() && peek(1).isLowSurrogate() ? 2 : 1;
        write(m_in.mid(m_pos, length));
        m_pos += length;
    }

    void closeGroup()
    {
        if (m_groups.isEmpty())
            return; // a stray brace
        const Group group = m_groups.takeLast();
        // An accent whose group held nothing to carry it (\"{}) is dropped.
        if (group.accent && m_pending.size() > group.pendingBefore)
            m_pending.truncate(group.pendingBefore);
    }

    // The letter (or group) an accent command applies to.
    void accent(char16_t mark)
    {
        while (peek() == u' ')
            ++m_pos;
        if (m_pos >= m_in.size())
            return;
        const QChar next = peek();
        if (next == u'{') {
            ++m_pos;
            m_groups.append(Group{m_pending.size(), true});
            m_pending += QChar(mark);
            return;
        }
        if (next == u'}')
            return; // nothing to put it on
        QString base;
        if (next == u'\\') {
            // \"\i: the dotless i under an accent is simply an i.
            const qsizetype start = ++m_pos;
            while (peek().isLetter())
                ++m_pos;
            const QStringView name = m_in.mid(start, m_pos - start);
            if (name == u"i")
                base = QStringLiteral("i");
            else if (name == u"j")
                base = QStringLiteral("j");
            else
                base = symbols().value(name.toString());
        } else {
            base = next;
            ++m_pos;
        }
        if (base.isEmpty())
            return;
        m_pending += QChar(mark);
        write(base);
    }

    void command()
    {
        ++m_pos; // the backslash
        if (m_pos >= m_in.size())
            return;
        const QChar first = m_in.at(m_pos);
        QString name;
        if (first.isLetter()) {
            const qsizetype start = m_pos;
            while (peek().isLetter())
                ++m_pos;
            name = m_in.mid(start, m_pos - start).toString();
        } else {
            name = first;
            ++m_pos;
        }
        // One-letter accent commands: \"u, \c{s}, \v c. \c, \d and friends only when an
        // argument follows: a lone \d stays what it was.
        if (name.size() == 1) {
            if (const char16_t mark = accentMark(name.at(0))) {
                accent(mark);
                return;
            }
            if (!name.at(0).isLetter() && !symbols().contains(name)) {
                write(name); // \& \% \$ \# \_ \{ \}
                return;
            }
        }
        const auto symbol = symbols().constFind(name);
        if (symbol != symbols().constEnd()) {
            write(*symbol);
            // A control word eats the blank after it: "\ss e" is "ße".
            if (first.isLetter() && peek() == u' ' && !symbol->startsWith(u' '))
                ++m_pos;
            return;
        }
        // Any other command (\emph, \textit, \mathrm, \url, \mbox ...) is dropped and leaves
        // its argument, whose braces are groups like any other.
    }

    QStringView m_in;
    qsizetype m_pos = 0;
    QString m_out;
    QString m_pending;     // accents waiting for the next character written
    QList<Group> m_groups; // the groups open at m_pos
    bool m_math = false;
    bool m_marks = false; // combining marks were put in
};

} // namespace

QString plainFromTex(QStringView tex)
{
    // Most values hold no TeX at all: those come back collapsed and unchanged.
    bool plain = true;
    for (QChar c : tex) {
        if (c == u'\\' || c == u'{' || c == u'}' || c == u'$' || c == u'~' || c == u'-' ||
            c == u'`' || c == u'\'' || c == u'_' || c == u'^') {
            plain = false;
            break;
        }
    }
    if (plain)
        return tex.toString().simplified();
    return Converter(tex).run();
}

} // namespace luve
