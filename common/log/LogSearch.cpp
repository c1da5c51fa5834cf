#include "common/log/LogSearch.h"

#include "common/log/LogLineStore.h"

#include <cstring>

namespace
{

char FoldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// `text` (at least as long as `folded`) equals `folded` with ASCII letters folded.
bool EqualFolded(const char* text, const std::string& folded)
{
    for (std::size_t i = 0; i < folded.size(); ++i)
    {
        if (FoldAscii(text[i]) != folded[i])
            return false;
    }
    return true;
}

bool HasCase(QChar c)
{
    return c.toLower() != c || c.toUpper() != c;
}

} // namespace

CLogSearch::CLogSearch(const QString& text) : m_text(text)
{
    for (const QChar c : text)
    {
        if (c.unicode() >= 0x80 && HasCase(c))
            m_bBytewise = false;
    }
    m_folded = text.toStdString();
    for (char& c : m_folded)
        c = FoldAscii(c);
    // A byte that has no case, where there is one, needs one look per line.
    for (std::size_t i = 0; i < m_folded.size(); ++i)
    {
        if (!IsAsciiLetter(m_folded[i]))
        {
            m_nAnchor = i;
            break;
        }
    }
    if (!m_folded.empty())
    {
        m_chAnchor = m_folded[m_nAnchor];
        m_chAnchorUpper =
            IsAsciiLetter(m_chAnchor) ? static_cast<char>(m_chAnchor - 'a' + 'A') : m_chAnchor;
    }
}

bool CLogSearch::Matches(std::string_view line) const
{
    if (m_text.isEmpty())
        return false;
    if (!m_bBytewise)
        return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()))
            .contains(m_text, Qt::CaseInsensitive);
    const std::size_t n = m_folded.size();
    if (line.size() < n)
        return false;
    // Candidates are where the anchor byte (either case) stands; memchr finds
    // them far faster than comparing at every position.
    const char* first = line.data() + m_nAnchor;
    const char* last = line.data() + (line.size() - n) + m_nAnchor + 1;
    const char* nextLower = first;
    const char* nextUpper = m_chAnchorUpper == m_chAnchor ? last : first;
    const auto next = [&](const char*& pos, char c)
    {
        const void* found =
            pos < last ? std::memchr(pos, c, static_cast<std::size_t>(last - pos)) : nullptr;
        pos = found ? static_cast<const char*>(found) : last;
    };
    next(nextLower, m_chAnchor);
    if (nextUpper != last)
        next(nextUpper, m_chAnchorUpper);
    while (nextLower != last || nextUpper != last)
    {
        const bool bLower = nextLower <= nextUpper;
        const char* candidate = bLower ? nextLower : nextUpper;
        if (EqualFolded(candidate - m_nAnchor, m_folded))
            return true;
        if (bLower)
        {
            ++nextLower;
            next(nextLower, m_chAnchor);
        }
        else
        {
            ++nextUpper;
            next(nextUpper, m_chAnchorUpper);
        }
    }
    return false;
}

std::optional<std::size_t> CLogSearch::Find(const CLogLineStore& store, std::size_t from,
                                            bool forward) const
{
    const std::size_t count = store.Count();
    if (count == 0 || m_text.isEmpty())
        return std::nullopt;
    std::size_t row = from % count;
    for (std::size_t looked = 0; looked < count; ++looked)
    {
        if (Matches(store.Line(row)))
            return row;
        row = forward ? (row + 1 == count ? 0 : row + 1) : (row == 0 ? count - 1 : row - 1);
    }
    return std::nullopt;
}
