#include "common/log/LogSearch.h"

#include "common/log/LogLineStore.h"

#include <QByteArray>
#include <QChar>
#include <QList>

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{

using FoldPairs = std::vector<std::pair<char32_t, char32_t>>;

// Every character whose case folding differs from it, paired with what it
// folds to and ordered by that. Built once, from Qt's own tables, so that it
// agrees with Qt's comparison.
const FoldPairs& FoldedFrom()
{
    static const FoldPairs pairs = []
    {
        FoldPairs result;
        for (char32_t c = 0; c <= QChar::LastValidCodePoint; ++c)
        {
            if (QChar::isSurrogate(c))
                continue;
            const char32_t folded = QChar::toCaseFolded(c);
            if (folded != c)
                result.emplace_back(folded, c);
        }
        std::sort(result.begin(), result.end());
        return result;
    }();
    return pairs;
}

// `c` and every character that folds like it.
std::vector<char32_t> SameFolding(char32_t c)
{
    const char32_t folded = QChar::toCaseFolded(c);
    std::vector<char32_t> result{folded};
    const FoldPairs& pairs = FoldedFrom();
    for (auto it = std::lower_bound(pairs.begin(), pairs.end(), std::pair{folded, char32_t{0}});
         it != pairs.end() && it->first == folded; ++it)
        result.push_back(it->second);
    return result;
}

} // namespace

CLogSearch::CLogSearch(const QString& text) : m_text(text)
{
    if (!text.isValidUtf16())
        return;
    for (const char32_t c : text.toUcs4())
    {
        const std::vector<char32_t> same = SameFolding(c);
        Letter letter;
        if (c == QChar::ReplacementCharacter || same.size() > letter.spellings.size())
        {
            m_vecLetters.clear();
            return;
        }
        for (const char32_t other : same)
        {
            const QByteArray utf8 = QString::fromUcs4(&other, 1).toUtf8();
            Spelling& spelling = letter.spellings[letter.count++];
            std::copy(utf8.begin(), utf8.end(), spelling.bytes.begin());
            spelling.size = static_cast<std::uint8_t>(utf8.size());
        }
        m_vecLetters.push_back(letter);
    }
    // The letter with the fewest bytes to look for, a byte outside ASCII first.
    std::pair<std::size_t, bool> best{m_arrKeys.size() + 1, true};
    for (std::size_t i = 0; i < m_vecLetters.size(); ++i)
    {
        const Letter& letter = m_vecLetters[i];
        std::array<char, 4> keys{};
        std::size_t count = 0;
        for (std::size_t s = 0; s < letter.count; ++s)
        {
            const char key = letter.spellings[s].bytes[letter.spellings[s].size - 1u];
            if (std::find(keys.begin(), keys.begin() + count, key) == keys.begin() + count)
                keys[count++] = key;
        }
        const std::pair<std::size_t, bool> cost{count, static_cast<unsigned char>(keys[0]) < 0x80};
        if (cost < best)
        {
            best = cost;
            m_nAnchor = i;
            m_arrKeys = keys;
            m_nKeys = count;
        }
    }
}

bool CLogSearch::Matches(std::string_view line) const
{
    if (m_text.isEmpty())
        return false;
    if (!m_vecLetters.empty() && !MayMatch(line))
        return false;
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()))
        .contains(m_text, Qt::CaseInsensitive);
}

bool CLogSearch::MayMatch(std::string_view line) const
{
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    std::array<const char*, 4> next{};
    const auto seek = [&](std::size_t k, const char* from)
    {
        const void* found =
            from < end ? std::memchr(from, m_arrKeys[k], static_cast<std::size_t>(end - from))
                       : nullptr;
        next[k] = found ? static_cast<const char*>(found) : end;
    };
    for (std::size_t k = 0; k < m_nKeys; ++k)
        seek(k, begin);
    const Letter& anchor = m_vecLetters[m_nAnchor];
    for (;;)
    {
        const auto k = static_cast<std::size_t>(
            std::min_element(next.begin(), next.begin() + m_nKeys) - next.begin());
        const char* const hit = next[k];
        if (hit == end)
            return false;
        const auto last = static_cast<std::size_t>(hit - begin);
        for (std::size_t s = 0; s < anchor.count; ++s)
        {
            const Spelling& spelling = anchor.spellings[s];
            if (spelling.bytes[spelling.size - 1u] != m_arrKeys[k] || last + 1 < spelling.size)
                continue;
            const std::size_t start = last + 1 - spelling.size;
            if (std::memcmp(begin + start, spelling.bytes.data(), spelling.size) == 0 &&
                MatchesAround(line, start, last + 1))
                return true;
        }
        seek(k, hit + 1);
    }
}

// Whether the letters after the anchor follow `end` and those before it lead
// up to `start`. No UTF-8 spelling begins or ends another, so at most one
// spelling of a letter fits at any place.
bool CLogSearch::MatchesAround(std::string_view line, std::size_t start, std::size_t end) const
{
    // The size of the spelling of `letter` that ends at `at` (backward) or
    // starts there, or 0.
    const auto fits = [&](const Letter& letter, std::size_t at, bool bBackward) -> std::size_t
    {
        for (std::size_t s = 0; s < letter.count; ++s)
        {
            const Spelling& spelling = letter.spellings[s];
            if (bBackward ? spelling.size > at : at + spelling.size > line.size())
                continue;
            const std::size_t from = bBackward ? at - spelling.size : at;
            if (std::memcmp(line.data() + from, spelling.bytes.data(), spelling.size) == 0)
                return spelling.size;
        }
        return 0;
    };
    for (std::size_t i = m_nAnchor + 1; i < m_vecLetters.size(); ++i)
    {
        const std::size_t size = fits(m_vecLetters[i], end, false);
        if (size == 0)
            return false;
        end += size;
    }
    for (std::size_t i = m_nAnchor; i-- > 0;)
    {
        const std::size_t size = fits(m_vecLetters[i], start, true);
        if (size == 0)
            return false;
        start -= size;
    }
    return true;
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
