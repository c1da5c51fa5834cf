#include "common/log/LogSearch.h"

#include "common/log/LogLineStore.h"

#include <cstring>

namespace
{

char FoldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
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
}

bool CLogSearch::Matches(std::string_view line) const
{
    if (m_text.isEmpty())
        return false;
    if (!m_bBytewise)
        return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()))
            .contains(m_text, Qt::CaseInsensitive);
    if (line.size() < m_folded.size())
        return false;
    m_buffer.resize(line.size());
    for (std::size_t i = 0; i < line.size(); ++i)
        m_buffer[i] = FoldAscii(line[i]);
    return memmem(m_buffer.data(), m_buffer.size(), m_folded.data(), m_folded.size()) != nullptr;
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
