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
        {QStringLiteral("kappa"), QStringLiteral("κ")},
        {QStringLiteral("lambda"), QStringLiteral("λ")},
        {QStringLiteral("mu"), QStringLiteral("μ")},
        {QStringLiteral("nu"), QStringLiteral("ν")},
        {QStringLiteral("xi"), QStringLiteral("ξ")},
        {QStringLiteral("pi"), QStringLiteral("π")},
        {QStringLiteral("rho"), QStringLiteral("ρ")},
        {QStringLiteral("sigma"), QStringLiteral("σ")},
        {QStringLiteral("tau"), QStringLiteral("τ")},
        {QStringLiteral("phi"), QStringLiteral("φ")},
        {QStringLiteral("varphi"), QStringLiteral("φ")},
        {QStringLiteral("chi"), QStringLiteral("χ")},
        {QStringLiteral("psi"), QStringLiteral("ψ")},
        {QStringLiteral("omega"), QStringLiteral("ω")},
        {QStringLiteral("Gamma"), QStringLiteral("Γ")},
        {QStringLiteral("Delta"), QStringLiteral("Δ")},
        {QStringLiteral("Theta"), QStringLiteral("Θ")},
        {QStringLiteral("Lambda"), QStringLiteral("Λ")},
        {QStringLiteral("Pi"), QStringLiteral("Π")},
        {QStringLiteral("Sigma"), QStringLiteral("Σ")},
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
    QChar peek(qsizetype ahead = 0) const
    {
        return m_pos + ahead < m_in.size() ? m_in.at(m_pos + ahead) : QChar();
    }

    void step()
    {
        const QChar c = m_in.at(m_pos);
        switch (c.unicode()) {
        case u'{':
        case u'}':
            ++m_pos;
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
            m_out += m_math ? QChar(u'~') : QChar(u' ');
            return;
        case u'_':
        case u'^':
            // Sub- and superscripts of math are plain text in a row: H$_2$O is H2O.
            ++m_pos;
            if (!m_math)
                m_out += c;
            return;
        case u'-':
            if (!m_math && peek(1) == u'-') {
                if (peek(2) == u'-') {
                    m_out += QChar(0x2014);
                    m_pos += 3;
                } else {
                    m_out += QChar(0x2013);
                    m_pos += 2;
                }
                return;
            }
            break;
        case u'`':
            if (peek(1) == u'`') {
                m_out += u'"';
                m_pos += 2;
                return;
            }
            break;
        case u'\'':
            if (peek(1) == u'\'') {
                m_out += u'"';
                m_pos += 2;
                return;
            }
            break;
        default:
            break;
        }
        m_out += c;
        ++m_pos;
    }

    // The letter (or group) an accent command applies to.
    QString argument()
    {
        while (peek() == u' ')
            ++m_pos;
        if (peek() == u'{') {
            int depth = 0;
            const qsizetype start = m_pos;
            do {
                if (peek() == u'{')
                    ++depth;
                else if (peek() == u'}')
                    --depth;
                ++m_pos;
            } while (depth > 0 && m_pos < m_in.size());
            Converter inner(m_in.mid(start + 1, m_pos - start - 2));
            QString text = inner.raw();
            m_marks = m_marks || inner.m_marks;
            return text;
        }
        if (peek() == u'\\') {
            // \"\i: the dotless i under an accent is simply an i.
            const qsizetype start = ++m_pos;
            while (peek().isLetter())
                ++m_pos;
            const QStringView name = m_in.mid(start, m_pos - start);
            if (name == u"i")
                return QStringLiteral("i");
            if (name == u"j")
                return QStringLiteral("j");
            return symbols().value(name.toString());
        }
        if (m_pos < m_in.size())
            return m_in.mid(m_pos++, 1).toString();
        return {};
    }

    QString raw()
    {
        while (m_pos < m_in.size())
            step();
        return m_out;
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
                const QString base = argument();
                if (!base.isEmpty()) {
                    m_out += base.at(0);
                    m_out += QChar(mark);
                    m_marks = true;
                    m_out += QStringView(base).mid(1);
                }
                return;
            }
            if (!name.at(0).isLetter() && !symbols().contains(name)) {
                m_out += name; // \& \% \$ \# \_ \{ \}
                return;
            }
        }
        const auto symbol = symbols().constFind(name);
        if (symbol != symbols().constEnd()) {
            m_out += *symbol;
            // A control word eats the blank after it: "\ss e" is "ße".
            if (first.isLetter() && peek() == u' ' && !symbol->startsWith(u' '))
                ++m_pos;
            return;
        }
        // Any other command (\emph, \textit, \mathrm, \url, \mbox ...) is dropped and leaves
        // its argument, whose braces the main loop drops.
    }

    QStringView m_in;
    qsizetype m_pos = 0;
    QString m_out;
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
