#include "core/markdown.h"

#include <QHash>
#include <QStringView>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace kov {

bool StyledRun::hasSameStyle(const StyledRun &other) const
{
    return emphasis == other.emphasis && strong == other.strong && code == other.code &&
           strikethrough == other.strikethrough && link == other.link;
}

StyledText StyledText::plain(const QString &text)
{
    StyledText result;
    result.append({.text = text});
    return result;
}

QString StyledText::plainText() const
{
    QString text;
    for (const StyledRun &run : runs)
        text += run.text;
    return text;
}

void StyledText::append(const StyledRun &run)
{
    if (run.text.isEmpty())
        return;
    if (!runs.isEmpty() && runs.last().hasSameStyle(run))
        runs.last().text += run.text;
    else
        runs.append(run);
}

namespace Markdown {

namespace {

// Past this many characters after "](" a link is given up, so text full of
// unterminated links cannot make parsing quadratic.
constexpr qsizetype kMaxLinkTail = 8192;
constexpr int kMaxLinkParenDepth = 32;

bool isAsciiPunctuation(char32_t c)
{
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
}

bool isAsciiAlphanumeric(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

bool isPunctuation(char32_t c)
{
    return isAsciiPunctuation(c) || QChar::isPunct(c) || QChar::isSymbol(c);
}

// Characters that may start inline markup; everything else is copied in bulk.
bool mayStartMarkup(QChar c)
{
    // Asked of every character of a reply: a table, not a search.
    static constexpr auto starters = [] {
        std::array<bool, 128> table{};
        for (const char16_t starter : std::u16string_view(u"\\`*_~[]!<"))
            table[starter] = true;
        return table;
    }();
    return c.unicode() < starters.size() && starters[c.unicode()];
}

// ---- Blocks: fenced code and blank lines bound inline markup -------------------

struct Fence
{
    QChar mark;
    qsizetype length = 0;
};

qsizetype fenceIndent(QStringView line)
{
    qsizetype indent = 0;
    while (indent < line.size() && line[indent] == u' ')
        ++indent;
    return indent;
}

qsizetype runLength(QStringView text, qsizetype from, QChar c)
{
    qsizetype end = from;
    while (end < text.size() && text[end] == c)
        ++end;
    return end - from;
}

std::optional<Fence> openingFence(QStringView line)
{
    const qsizetype indent = fenceIndent(line);
    if (indent > 3 || indent >= line.size())
        return std::nullopt;
    const QChar mark = line[indent];
    if (mark != u'`' && mark != u'~')
        return std::nullopt;
    const qsizetype length = runLength(line, indent, mark);
    if (length < 3)
        return std::nullopt;
    // A backtick in the info string means this is an inline code span, not a fence.
    if (mark == u'`' && line.sliced(indent + length).contains(u'`'))
        return std::nullopt;
    return Fence{mark, length};
}

bool isBlank(QStringView line)
{
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c.isSpace(); });
}

bool closesFence(QStringView line, const Fence &fence)
{
    const qsizetype indent = fenceIndent(line);
    if (indent > 3 || indent >= line.size())
        return false;
    const qsizetype length = runLength(line, indent, fence.mark);
    return length >= fence.length && isBlank(line.sliced(indent + length));
}

struct Block
{
    qsizetype begin = 0;
    qsizetype end = 0;
    bool literal = false;
};

// Code inside a fence must not be restyled (think `__init__` or `**kwargs`),
// and emphasis must not pair across paragraphs, so both are cut out before
// inline parsing. The text itself is left exactly as typed.
QList<Block> splitBlocks(const QString &text)
{
    QList<Block> blocks;
    std::optional<Fence> fence;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype newline = text.indexOf(u'\n', pos);
        const qsizetype lineEnd = newline < 0 ? text.size() : newline;
        const qsizetype next = newline < 0 ? text.size() : newline + 1;
        const QStringView line = QStringView(text).sliced(pos, lineEnd - pos);

        bool literal = true;
        if (fence) {
            if (closesFence(line, *fence))
                fence.reset();
        } else {
            fence = openingFence(line);
            literal = fence || isBlank(line);
        }

        if (!blocks.isEmpty() && blocks.last().literal == literal)
            blocks.last().end = next;
        else
            blocks.append({pos, next, literal});
        pos = next;
    }
    return blocks;
}

// ---- Inline parsing -------------------------------------------------------------

class InlineParser
{
public:
    explicit InlineParser(QString source)
        : m_src(std::move(source))
    {}

    QList<StyledRun> parse();
    // After parse(): whether a mark is left open that text after the source could still close.
    bool leftOpen() const { return m_open; }

private:
    struct Atom
    {
        StyledRun run;
        // Already inside a link, so an enclosing link leaves it alone.
        bool linked = false;
    };

    struct Delimiter
    {
        qsizetype atom = 0;
        QChar mark;
        int length = 0;    // characters not yet matched
        int runLength = 0; // as written, for the rule of three
        bool canOpen = false;
        bool canClose = false;
        int prev = -1;
        int next = -1;
    };

    struct Bracket
    {
        qsizetype atom = 0;
        bool image = false;
        bool active = true;
    };

    enum class Style { emphasis, strong, strikethrough };

    struct StyleSpan
    {
        qsizetype begin = 0; // first atom
        qsizetype end = 0;   // one past the last atom
        Style style = Style::emphasis;
    };

    struct LinkTail
    {
        QString destination;
        qsizetype end = 0;
    };

    char32_t codePointBefore(qsizetype pos) const;
    char32_t codePointAt(qsizetype pos) const;

    void appendText(QStringView text);
    void pushAtom(const StyledRun &run, bool linked = false);
    void pushDelimiter(qsizetype pos, int length);
    void unlink(int delimiter);

    qsizetype parseBackslash(qsizetype pos);
    qsizetype parseCodeSpan(qsizetype pos);
    qsizetype parseEmphasisRun(qsizetype pos);
    qsizetype parseTildes(qsizetype pos);
    qsizetype parseOpenBracket(qsizetype pos, bool image);
    qsizetype parseCloseBracket(qsizetype pos);
    qsizetype parseAutolink(qsizetype pos);

    // `ranOut` is set when the tail fails only for want of more text.
    std::optional<LinkTail> parseLinkTail(qsizetype pos, bool *ranOut) const;
    qsizetype skipLinkSpace(qsizetype pos, qsizetype limit) const;
    std::optional<qsizetype> uriAutolinkEnd(qsizetype pos) const;
    std::optional<qsizetype> emailAutolinkEnd(qsizetype pos) const;

    static bool canMatch(const Delimiter &opener, const Delimiter &closer);
    void processEmphasis(qsizetype bottomAtom);
    QList<StyledRun> flatten() const;

    const QString m_src;
    QList<Atom> m_atoms;
    bool m_extendLast = false;
    std::vector<Delimiter> m_delimiters;
    int m_head = -1;
    int m_tail = -1;
    QList<Bracket> m_brackets;
    std::vector<StyleSpan> m_spans;
    // Backtick run length -> a position after which no run of that length starts.
    QHash<qsizetype, qsizetype> m_noCodeCloserAfter;
    bool m_open = false;
    // The last character that ends an autolink's address, once looked for.
    std::optional<qsizetype> m_lastAddressEnd;
};

QList<StyledRun> InlineParser::parse()
{
    const qsizetype n = m_src.size();
    qsizetype pos = 0;
    while (pos < n) {
        const QChar c = m_src[pos];
        switch (c.unicode()) {
        case u'\\': pos = parseBackslash(pos); break;
        case u'`': pos = parseCodeSpan(pos); break;
        case u'*':
        case u'_': pos = parseEmphasisRun(pos); break;
        case u'~': pos = parseTildes(pos); break;
        case u'[': pos = parseOpenBracket(pos, false); break;
        case u'!':
            if (pos + 1 < n && m_src[pos + 1] == u'[') {
                pos = parseOpenBracket(pos, true);
            } else {
                appendText(QStringView(m_src).sliced(pos, 1));
                ++pos;
            }
            break;
        case u']': pos = parseCloseBracket(pos); break;
        case u'<': pos = parseAutolink(pos); break;
        default: {
            qsizetype end = pos + 1;
            while (end < n && !mayStartMarkup(m_src[end]))
                ++end;
            appendText(QStringView(m_src).sliced(pos, end - pos));
            pos = end;
        }
        }
    }
    // A bracket still open may yet close a link's text.
    m_open = m_open || std::any_of(m_brackets.cbegin(), m_brackets.cend(), [](const Bracket &b) { return b.active; });
    processEmphasis(-1);
    return flatten();
}

char32_t InlineParser::codePointBefore(qsizetype pos) const
{
    // The edges of a block count as line ends.
    if (pos <= 0)
        return U'\n';
    const QChar c = m_src[pos - 1];
    if (c.isLowSurrogate() && pos >= 2 && m_src[pos - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(m_src[pos - 2], c);
    return c.unicode();
}

char32_t InlineParser::codePointAt(qsizetype pos) const
{
    if (pos >= m_src.size())
        return U'\n';
    const QChar c = m_src[pos];
    if (c.isHighSurrogate() && pos + 1 < m_src.size() && m_src[pos + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, m_src[pos + 1]);
    return c.unicode();
}

void InlineParser::appendText(QStringView text)
{
    if (m_extendLast && !m_atoms.isEmpty()) {
        m_atoms.last().run.text += text;
        return;
    }
    m_atoms.append({.run = {.text = text.toString()}});
    m_extendLast = true;
}

void InlineParser::pushAtom(const StyledRun &run, bool linked)
{
    m_atoms.append({.run = run, .linked = linked});
    m_extendLast = false;
}

void InlineParser::pushDelimiter(qsizetype pos, int length)
{
    const QChar mark = m_src[pos];
    const char32_t before = codePointBefore(pos);
    const char32_t after = codePointAt(pos + length);
    const bool beforeSpace = QChar::isSpace(before);
    const bool afterSpace = QChar::isSpace(after);
    const bool beforePunct = isPunctuation(before);
    const bool afterPunct = isPunctuation(after);
    const bool leftFlanking = !afterSpace && (!afterPunct || beforeSpace || beforePunct);
    const bool rightFlanking = !beforeSpace && (!beforePunct || afterSpace || afterPunct);

    bool canOpen = leftFlanking;
    bool canClose = rightFlanking;
    // snake_case_names are not emphasis.
    if (mark == u'_') {
        canOpen = leftFlanking && (!rightFlanking || beforePunct);
        canClose = rightFlanking && (!leftFlanking || afterPunct);
    }

    pushAtom({.text = m_src.sliced(pos, length)});
    if (!canOpen && !canClose)
        return;

    Delimiter delimiter{.atom = m_atoms.size() - 1,
                        .mark = mark,
                        .length = length,
                        .runLength = length,
                        .canOpen = canOpen,
                        .canClose = canClose,
                        .prev = m_tail,
                        .next = -1};
    m_delimiters.push_back(delimiter);
    const int index = int(m_delimiters.size()) - 1;
    if (m_tail >= 0)
        m_delimiters[m_tail].next = index;
    else
        m_head = index;
    m_tail = index;
}

void InlineParser::unlink(int delimiter)
{
    Delimiter &d = m_delimiters[delimiter];
    if (d.prev >= 0)
        m_delimiters[d.prev].next = d.next;
    else
        m_head = d.next;
    if (d.next >= 0)
        m_delimiters[d.next].prev = d.prev;
    else
        m_tail = d.prev;
    d.prev = d.next = -1;
}

qsizetype InlineParser::parseBackslash(qsizetype pos)
{
    if (pos + 1 < m_src.size() && isAsciiPunctuation(m_src[pos + 1].unicode())) {
        appendText(QStringView(m_src).sliced(pos + 1, 1));
        return pos + 2;
    }
    // The character after it may yet come.
    m_open = m_open || pos + 1 == m_src.size();
    appendText(u"\\");
    return pos + 1;
}

qsizetype InlineParser::parseCodeSpan(qsizetype pos)
{
    const qsizetype length = runLength(m_src, pos, u'`');
    const qsizetype contentBegin = pos + length;

    const auto known = m_noCodeCloserAfter.constFind(length);
    if (known == m_noCodeCloserAfter.cend() || *known > pos) {
        qsizetype scan = contentBegin;
        while ((scan = m_src.indexOf(u'`', scan)) >= 0) {
            const qsizetype closing = runLength(m_src, scan, u'`');
            if (closing == length) {
                QString content = m_src.sliced(contentBegin, scan - contentBegin);
                // One blank on each side lets a span start or end with a backtick.
                if (content.size() >= 2 && content.startsWith(u' ') && content.endsWith(u' ') && !isBlank(content)) {
                    content = content.sliced(1, content.size() - 2);
                }
                pushAtom({.text = content, .code = true});
                return scan + length;
            }
            scan += closing;
        }
        m_noCodeCloserAfter.insert(length, pos);
    }
    // A run of the same length after the text would close it.
    m_open = true;
    appendText(QStringView(m_src).sliced(pos, length));
    return contentBegin;
}

qsizetype InlineParser::parseEmphasisRun(qsizetype pos)
{
    const qsizetype length = runLength(m_src, pos, m_src[pos]);
    pushDelimiter(pos, int(length));
    return pos + length;
}

qsizetype InlineParser::parseTildes(qsizetype pos)
{
    const qsizetype length = runLength(m_src, pos, u'~');
    // Only a double tilde strikes through: a single one usually means "about".
    if (length == 2)
        pushDelimiter(pos, 2);
    else
        appendText(QStringView(m_src).sliced(pos, length));
    return pos + length;
}

qsizetype InlineParser::parseOpenBracket(qsizetype pos, bool image)
{
    const qsizetype length = image ? 2 : 1;
    pushAtom({.text = m_src.sliced(pos, length)});
    m_brackets.append({.atom = m_atoms.size() - 1, .image = image});
    return pos + length;
}

qsizetype InlineParser::parseCloseBracket(qsizetype pos)
{
    if (m_brackets.isEmpty()) {
        appendText(u"]");
        return pos + 1;
    }
    const Bracket opener = m_brackets.takeLast();
    bool ranOut = false;
    const std::optional<LinkTail> tail = opener.active ? parseLinkTail(pos + 1, &ranOut) : std::nullopt;
    m_open = m_open || ranOut;
    if (!tail) {
        appendText(u"]");
        return pos + 1;
    }

    processEmphasis(opener.atom);
    m_atoms[opener.atom].run.text.clear();
    // An image shows only its description and is never fetched, so it gets no link.
    if (!opener.image) {
        const QString destination = tail->destination.trimmed();
        const QString link = isOpenableAddress(destination) ? destination : QString();
        for (qsizetype i = opener.atom + 1; i < m_atoms.size(); ++i) {
            if (!m_atoms[i].linked) {
                m_atoms[i].run.link = link;
                m_atoms[i].linked = true;
            }
        }
        // Links do not nest: no earlier "[" may become a link now. Everything
        // below an inactive opener was switched off already.
        for (auto it = m_brackets.rbegin(); it != m_brackets.rend(); ++it) {
            if (it->image)
                continue;
            if (!it->active)
                break;
            it->active = false;
        }
    }
    m_extendLast = false;
    return tail->end;
}

qsizetype InlineParser::skipLinkSpace(qsizetype pos, qsizetype limit) const
{
    bool lineEndSeen = false;
    while (pos < limit) {
        const QChar c = m_src[pos];
        if (c == u' ' || c == u'\t') {
            ++pos;
        } else if ((c == u'\n' || c == u'\r') && !lineEndSeen) {
            lineEndSeen = true;
            pos += (c == u'\r' && pos + 1 < limit && m_src[pos + 1] == u'\n') ? 2 : 1;
        } else {
            break;
        }
    }
    return pos;
}

std::optional<InlineParser::LinkTail> InlineParser::parseLinkTail(qsizetype pos, bool *ranOut) const
{
    const qsizetype limit = std::min(m_src.size(), pos + kMaxLinkTail);
    const auto failsAt = [&](qsizetype i) {
        *ranOut = i >= limit && limit == m_src.size();
        return std::nullopt;
    };
    if (pos >= limit || m_src[pos] != u'(')
        return failsAt(pos);

    const auto escapedAt = [&](qsizetype i) {
        return m_src[i] == u'\\' && i + 1 < limit && isAsciiPunctuation(m_src[i + 1].unicode());
    };

    QString destination;
    qsizetype i = skipLinkSpace(pos + 1, limit);
    if (i < limit && m_src[i] == u'<') {
        for (++i;; ++i) {
            if (i >= limit)
                return failsAt(i);
            const QChar c = m_src[i];
            if (c == u'>')
                break;
            if (c == u'\n' || c == u'\r' || c == u'<')
                return std::nullopt;
            if (escapedAt(i))
                ++i;
            destination += m_src[i];
        }
        ++i;
    } else {
        int depth = 0;
        for (; i < limit; ++i) {
            const QChar c = m_src[i];
            if (c.unicode() <= 0x20 || c.unicode() == 0x7F)
                break;
            if (escapedAt(i)) {
                destination += m_src[++i];
                continue;
            }
            if (c == u'(') {
                if (++depth > kMaxLinkParenDepth)
                    return std::nullopt;
            } else if (c == u')') {
                if (depth == 0)
                    break;
                --depth;
            }
            destination += c;
        }
        if (depth != 0)
            return failsAt(i);
    }

    // The title is checked for shape only; it is not shown.
    const qsizetype destinationEnd = i;
    i = skipLinkSpace(i, limit);
    if (i > destinationEnd && i < limit && (m_src[i] == u'"' || m_src[i] == u'\'' || m_src[i] == u'(')) {
        const QChar close = m_src[i] == u'(' ? u')' : m_src[i];
        for (++i;; ++i) {
            if (i >= limit)
                return failsAt(i);
            if (escapedAt(i)) {
                ++i;
                continue;
            }
            if (m_src[i] == close)
                break;
            if (close == u')' && m_src[i] == u'(')
                return std::nullopt;
        }
        i = skipLinkSpace(i + 1, limit);
    }
    if (i >= limit || m_src[i] != u')')
        return failsAt(i);
    return LinkTail{destination, i + 1};
}

std::optional<qsizetype> InlineParser::uriAutolinkEnd(qsizetype pos) const
{
    const qsizetype n = m_src.size();
    qsizetype i = pos + 1;
    if (i >= n || !m_src[i].isLetter() || m_src[i].unicode() > 0x7F)
        return std::nullopt;
    while (i < n && (isAsciiAlphanumeric(m_src[i]) || m_src[i] == u'+' || m_src[i] == u'.' || m_src[i] == u'-'))
        ++i;
    const qsizetype schemeLength = i - (pos + 1);
    if (schemeLength < 2 || schemeLength > 32 || i >= n || m_src[i] != u':')
        return std::nullopt;
    for (++i; i < n; ++i) {
        const char16_t c = m_src[i].unicode();
        if (c == u'>')
            return i;
        if (c <= 0x20 || c == 0x7F || c == u'<')
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<qsizetype> InlineParser::emailAutolinkEnd(qsizetype pos) const
{
    static constexpr QStringView localSymbols = u".!#$%&'*+/=?^_`{|}~-";
    const qsizetype n = m_src.size();
    qsizetype i = pos + 1;
    while (i < n && (isAsciiAlphanumeric(m_src[i]) || localSymbols.contains(m_src[i])))
        ++i;
    if (i == pos + 1 || i >= n || m_src[i] != u'@')
        return std::nullopt;
    ++i;
    for (;;) {
        const qsizetype labelBegin = i;
        while (i < n && (isAsciiAlphanumeric(m_src[i]) || m_src[i] == u'-'))
            ++i;
        const qsizetype labelLength = i - labelBegin;
        if (labelLength == 0 || labelLength > 63 || m_src[labelBegin] == u'-' || m_src[i - 1] == u'-')
            return std::nullopt;
        if (i < n && m_src[i] == u'.') {
            ++i;
            continue;
        }
        break;
    }
    if (i >= n || m_src[i] != u'>')
        return std::nullopt;
    return i;
}

qsizetype InlineParser::parseAutolink(qsizetype pos)
{
    QString address;
    std::optional<qsizetype> end = uriAutolinkEnd(pos);
    if (end) {
        address = m_src.sliced(pos + 1, *end - pos - 1);
    } else if ((end = emailAutolinkEnd(pos))) {
        address = u"mailto:"_s + m_src.sliced(pos + 1, *end - pos - 1);
    } else {
        // Raw HTML is not interpreted: the "<" stays text. An address that nothing ends before the end of the
        // text may yet be one.
        if (!m_lastAddressEnd) {
            qsizetype last = m_src.size() - 1;
            while (last >= 0 && m_src[last].unicode() > 0x20 && m_src[last] != u'<' && m_src[last] != u'>')
                --last;
            m_lastAddressEnd = last;
        }
        m_open = m_open || *m_lastAddressEnd <= pos;
        appendText(u"<");
        return pos + 1;
    }
    const QString label = m_src.sliced(pos + 1, *end - pos - 1);
    pushAtom({.text = label, .link = isOpenableAddress(address) ? address : QString()}, true);
    return *end + 1;
}

bool InlineParser::canMatch(const Delimiter &opener, const Delimiter &closer)
{
    if (opener.mark != closer.mark || !opener.canOpen)
        return false;
    if (closer.mark == u'~')
        return true;
    // CommonMark's rule of three, so that "*foo**bar*" stays one emphasis.
    if ((opener.canClose || closer.canOpen) && (opener.runLength + closer.runLength) % 3 == 0)
        return opener.runLength % 3 == 0 && closer.runLength % 3 == 0;
    return true;
}

// CommonMark's delimiter algorithm over the delimiters after `bottomAtom`.
void InlineParser::processEmphasis(qsizetype bottomAtom)
{
    // Per kind of closer, the atom at or below which no opener can be found.
    std::map<std::tuple<char16_t, int, bool>, qsizetype> openersBottom;

    int closer = -1;
    for (int d = m_tail; d >= 0 && m_delimiters[d].atom > bottomAtom; d = m_delimiters[d].prev)
        closer = d;

    while (closer >= 0) {
        Delimiter &c = m_delimiters[closer];
        if (!c.canClose) {
            closer = c.next;
            continue;
        }
        const auto key = std::make_tuple(c.mark.unicode(), c.runLength % 3, c.canOpen);
        const auto known = openersBottom.find(key);
        const qsizetype floor = known == openersBottom.end() ? bottomAtom : known->second;

        int opener = c.prev;
        while (opener >= 0 && m_delimiters[opener].atom > floor && !canMatch(m_delimiters[opener], c))
            opener = m_delimiters[opener].prev;

        if (opener < 0 || m_delimiters[opener].atom <= floor) {
            openersBottom[key] = c.atom - 1;
            const int next = c.next;
            if (!c.canOpen)
                unlink(closer);
            closer = next;
            continue;
        }

        Delimiter &o = m_delimiters[opener];
        Style style = Style::strikethrough;
        int used = 2;
        if (c.mark != u'~') {
            const bool strong = o.length >= 2 && c.length >= 2;
            style = strong ? Style::strong : Style::emphasis;
            used = strong ? 2 : 1;
        }
        m_spans.push_back({o.atom + 1, c.atom, style});
        m_atoms[o.atom].run.text.chop(used);
        m_atoms[c.atom].run.text.remove(0, used);
        o.length -= used;
        c.length -= used;

        // Delimiters between the pair are now plain text inside it.
        for (int d = o.next; d != closer;) {
            const int next = m_delimiters[d].next;
            unlink(d);
            d = next;
        }
        if (o.length == 0)
            unlink(opener);
        if (c.length == 0) {
            const int next = c.next;
            unlink(closer);
            closer = next;
        }
    }

    for (int d = m_tail; d >= 0 && m_delimiters[d].atom > bottomAtom;) {
        const int prev = m_delimiters[d].prev;
        // At the end of the text, an opener left is one a closer after the text could take.
        m_open = m_open || (bottomAtom < 0 && m_delimiters[d].canOpen && m_delimiters[d].length > 0);
        unlink(d);
        d = prev;
    }
}

QList<StyledRun> InlineParser::flatten() const
{
    // Spans nest deeply in hostile text, so they are applied as running counts
    // instead of touching every covered atom per span.
    const qsizetype count = m_atoms.size();
    std::vector<int> emphasis(count + 1), strong(count + 1), strike(count + 1);
    for (const StyleSpan &span : m_spans) {
        std::vector<int> &delta = span.style == Style::emphasis ? emphasis
                                  : span.style == Style::strong ? strong
                                                                : strike;
        ++delta[span.begin];
        --delta[span.end];
    }

    StyledText text;
    int inEmphasis = 0, inStrong = 0, inStrike = 0;
    for (qsizetype i = 0; i < count; ++i) {
        inEmphasis += emphasis[i];
        inStrong += strong[i];
        inStrike += strike[i];
        StyledRun run = m_atoms[i].run;
        run.emphasis = inEmphasis > 0;
        run.strong = inStrong > 0;
        run.strikethrough = inStrike > 0;
        text.append(run);
    }
    return text.runs;
}

// ---- Rich text --------------------------------------------------------------------

QString escaped(QStringView text)
{
    return text.toString().toHtmlEscaped().replace(u'\'', u"&#39;"_s);
}

} // namespace

StyledText attributed(const QString &text)
{
    try {
        StyledText result;
        for (const Block &block : splitBlocks(text)) {
            const QString part = text.sliced(block.begin, block.end - block.begin);
            if (block.literal) {
                result.append({.text = part});
                continue;
            }
            for (const StyledRun &run : InlineParser(part).parse())
                result.append(run);
        }
        return result;
    } catch (...) {
        return StyledText::plain(text);
    }
}

StyledText attributed(const QString &text, QStringView openFence)
{
    if (openFence.isEmpty())
        return attributed(text);
    // The opening line and its break come first and are literal, so they are the front of the first run.
    const qsizetype skip = openFence.size() + 1;
    StyledText read = attributed(openFence.toString() + u'\n' + text);
    StyledText result;
    qsizetype skipped = 0;
    for (StyledRun &run : read.runs) {
        if (skipped < skip) {
            const qsizetype drop = std::min(skip - skipped, run.text.size());
            skipped += drop;
            run.text.remove(0, drop);
        }
        result.append(run);
    }
    return result;
}

QList<LineStart> lineStarts(QStringView text, qsizetype from, QStringView openFence)
{
    QList<LineStart> starts;
    std::optional<Fence> fence;
    QString fenceLine;
    if (!openFence.isEmpty()) {
        fence = openingFence(openFence);
        fenceLine = openFence.toString();
    }
    bool afterBlank = false;
    qsizetype pos = from;
    while (pos < text.size()) {
        const qsizetype newline = text.indexOf(u'\n', pos);
        if (newline < 0)
            break;
        const QStringView line = text.sliced(pos, newline - pos);
        if (fence) {
            if (closesFence(line, *fence)) {
                fence.reset();
                fenceLine.clear();
            }
            afterBlank = false;
        } else {
            fence = openingFence(line);
            if (fence)
                fenceLine = line.toString();
            afterBlank = !fence && isBlank(line);
        }
        const qsizetype next = newline + 1;
        if (next >= text.size())
            break;
        const qsizetype nextEnd = text.indexOf(u'\n', next);
        const QStringView nextLine = text.sliced(next, (nextEnd < 0 ? text.size() : nextEnd) - next);
        LineStart start;
        start.at = next;
        start.blank = isBlank(nextLine);
        if (fence) {
            start.kind = LineStart::Kind::inFence;
            start.openFence = fenceLine;
        } else {
            start.kind = afterBlank && !start.blank ? LineStart::Kind::paragraph : LineStart::Kind::line;
        }
        starts.append(std::move(start));
        pos = next;
    }
    return starts;
}

bool mayCutAfter(QStringView text, QStringView openFence)
{
    // What follows reads as it does after a blank only when the text ends on one: a star after a letter is
    // no mark where one after a blank is.
    if (text.isEmpty())
        return true;
    if (!text.back().isSpace())
        return false;
    // Marks pair only within a stretch of lines outside fences and blank lines: the last such stretch is the
    // one text after could reach. A last line that more text would make another kind of line (a blank line,
    // a fence's mark) does not tell yet.
    std::optional<Fence> fence = openFence.isEmpty() ? std::nullopt : openingFence(openFence);
    qsizetype stretch = -1;
    for (qsizetype pos = 0; pos < text.size();) {
        const qsizetype newline = text.indexOf(u'\n', pos);
        const bool ended = newline >= 0;
        const QStringView line = text.sliced(pos, (ended ? newline : text.size()) - pos);
        bool literal = true;
        if (fence) {
            if (closesFence(line, *fence)) {
                if (!ended)
                    return false;
                fence.reset();
            }
        } else {
            const std::optional<Fence> opened = openingFence(line);
            const bool blank = isBlank(line);
            if (!ended && (opened || blank))
                return false;
            fence = opened;
            literal = fence || blank;
        }
        if (literal)
            stretch = -1;
        else if (stretch < 0)
            stretch = pos;
        pos = ended ? newline + 1 : text.size();
    }
    // Text with no mark at all leaves nothing open: most of a reply's prose, judged without a parse.
    if (stretch < 0 || std::none_of(text.begin() + stretch, text.end(), mayStartMarkup))
        return true;
    InlineParser parser(text.sliced(stretch).toString());
    parser.parse();
    return !parser.leftOpen();
}

QList<qsizetype> paragraphStarts(QStringView text, qsizetype from)
{
    QList<qsizetype> starts;
    std::optional<Fence> fence;
    bool afterBlank = false;
    qsizetype pos = from;
    while (pos < text.size()) {
        const qsizetype newline = text.indexOf(u'\n', pos);
        const qsizetype lineEnd = newline < 0 ? text.size() : newline;
        const QStringView line = text.sliced(pos, lineEnd - pos);
        if (fence) {
            if (closesFence(line, *fence))
                fence.reset();
            afterBlank = false;
        } else {
            if (afterBlank && !isBlank(line))
                starts.append(pos);
            fence = openingFence(line);
            afterBlank = !fence && isBlank(line);
        }
        pos = newline < 0 ? text.size() : newline + 1;
    }
    return starts;
}

bool isOpenableAddress(const QString &address)
{
    const QString trimmed = address.trimmed();
    const qsizetype colon = trimmed.indexOf(u':');
    if (colon <= 0)
        return false;
    const QString scheme = trimmed.first(colon).toLower();
    return scheme == u"https"_s || scheme == u"http"_s || scheme == u"mailto"_s;
}

QString toHtml(const StyledText &text)
{
    QString html;
    // Rich text collapses white space, so blanks that matter become &nbsp;.
    bool lineStart = true;
    bool afterBlank = false;
    QChar previous;

    for (const StyledRun &run : text.runs) {
        QString open;
        QString close;
        // Checked again here: a run may be built by hand, not only by attributed().
        if (isOpenableAddress(run.link)) {
            open += u"<a href=\""_s + escaped(run.link.trimmed()) + u"\">"_s;
            close.prepend(u"</a>"_s);
        }
        const auto wrap = [&](bool on, const QString &tag) {
            if (!on)
                return;
            open += u'<' + tag + u'>';
            close.prepend(u"</"_s + tag + u'>');
        };
        wrap(run.strong, u"b"_s);
        wrap(run.emphasis, u"i"_s);
        wrap(run.strikethrough, u"s"_s);
        wrap(run.code, u"code"_s);

        html += open;
        const QString &t = run.text;
        qsizetype chunk = 0;
        const auto flush = [&](qsizetype end) {
            html += escaped(QStringView(t).sliced(chunk, end - chunk));
            chunk = end + 1;
        };
        for (qsizetype i = 0; i < t.size(); ++i) {
            const QChar c = t[i];
            if (c == u'\n' || c == u'\r' || c == u' ' || c == u'\t') {
                flush(i);
                if (c == u'\n' && previous == u'\r') {
                    // Second half of a CRLF: the break is written already.
                } else if (c == u'\n' || c == u'\r') {
                    html += u"<br/>"_s;
                    lineStart = true;
                    afterBlank = false;
                } else if (c == u'\t') {
                    html += u"&nbsp;&nbsp;&nbsp;&nbsp;"_s;
                    afterBlank = true;
                } else {
                    html += (lineStart || afterBlank) ? u"&nbsp;"_s : u" "_s;
                    afterBlank = true;
                }
            } else {
                lineStart = false;
                afterBlank = false;
            }
            previous = c;
        }
        flush(t.size());
        html += close;
    }
    return html;
}

} // namespace Markdown

} // namespace kov
