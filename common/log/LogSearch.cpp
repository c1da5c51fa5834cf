/*
 * Turns a search text into per-character UTF-8 spellings and uses them to reject log lines cheaply
 * before Qt decodes and compares the rest. The constructor builds the letters from a folding table
 * shared by all searches and picks a default anchor for testing single lines. Find samples the
 * store and picks an anchor for that run instead. Either way a line goes through MayMatch, which
 * locates the anchor letter and lets MatchesAround check its neighbours, and then through Qt's own
 * comparison, which has the last word.
 */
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
            // Surrogate values are halves of UTF-16 pairs, not characters, so they have no folding
            // of their own.
            if (QChar::isSurrogate(c))
            {
                continue;
            }
            const char32_t folded = QChar::toCaseFolded(c);
            if (folded != c)
            {
                result.emplace_back(folded, c);
            }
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
    // Pairing with 0 lands on the first entry for this folding. For 'K' the folded form is 'k',
    // and the entries add 'K' and the Kelvin sign U+212A, so the result holds three characters.
    for (auto it = std::lower_bound(pairs.begin(), pairs.end(), std::pair{folded, char32_t{0}});
         it != pairs.end() && it->first == folded; ++it)
    {
        result.push_back(it->second);
    }
    return result;
}

// How often each byte occurs in a sample of lines spread over the store.
std::array<std::uint32_t, 256> SampleBytes(const CLogLineStore& store)
{
    constexpr std::size_t kLines = 64;
    constexpr std::size_t kBytesPerLine = 256;
    std::array<std::uint32_t, 256> counts{};
    const std::size_t count = store.Count();
    for (std::size_t i = 0; i < std::min(count, kLines); ++i)
    {
        // Spaces the samples evenly: with 1000 lines, i = 1 reads row 15 and i = 63 reads row 984.
        // With 64 lines or fewer each row is read once.
        const std::string_view line = store.Line(i * count / std::min(count, kLines));
        for (const char c : line.substr(0, kBytesPerLine))
        {
            ++counts[static_cast<unsigned char>(c)];
        }
    }
    return counts;
}

} // namespace

CLogSearch::CLogSearch(const QString& text) : m_text(text)
{
    // An unpaired surrogate has no UTF-8 spelling. Leaving the letters empty makes Matches skip
    // the byte filter and rely on Qt alone.
    if (!text.isValidUtf16())
    {
        return;
    }
    for (const char32_t c : text.toUcs4())
    {
        const std::vector<char32_t> same = SameFolding(c);
        Letter letter;
        // The size test also keeps the writes below inside the fixed array. The letters gathered
        // so far are dropped, because a partial list would describe a shorter text.
        if (c == QChar::ReplacementCharacter || same.size() > letter.spellings.size())
        {
            m_vecLetters.clear();
            return;
        }
        for (const char32_t other : same)
        {
            const QByteArray utf8 = QString::fromUcs4(&other, 1).toUtf8();
            Spelling& spelling = letter.spellings[letter.count++];
            spelling.size = static_cast<std::uint8_t>(utf8.size());
            spelling.last = utf8.back();
            const std::uint32_t ones = ~std::uint32_t{0};
            // Value and mask are filled in memory order, the same way IsAt loads a line, so byte
            // order does not matter. For "é" (C3 A9) the first two bytes are set and the other two
            // stay zero in both.
            std::memcpy(&spelling.value, utf8.constData(), spelling.size);
            std::memcpy(&spelling.mask, &ones, spelling.size);
        }
        m_vecLetters.push_back(letter);
    }
    if (m_vecLetters.empty())
    {
        return;
    }
    ByteCounts ascii{};
    // ASCII bytes count 1 and all others 0, so with the pass added an ASCII key costs 2 and any
    // other 1. In "k7", 'k' costs 2 + 2 + 1 for its three spellings and '7' costs 2, so '7'
    // becomes the anchor.
    std::fill(ascii.begin(), ascii.begin() + 0x80, 1u);
    m_anchor = ChooseAnchor(ascii);
}

CLogSearch::Anchor CLogSearch::ChooseAnchor(const ByteCounts& counts) const
{
    Anchor best;
    std::uint64_t bestCost = ~std::uint64_t{0};
    for (std::size_t i = 0; i < m_vecLetters.size(); ++i)
    {
        const Letter& letter = m_vecLetters[i];
        Anchor anchor{i, {}, 0};
        for (std::size_t s = 0; s < letter.count; ++s)
        {
            const char key = letter.spellings[s].last;
            const auto known = anchor.keys.begin() + static_cast<std::ptrdiff_t>(anchor.count);
            // Spellings may share a last byte. One key is enough for them, since MayMatch tries
            // every spelling ending in that key at each hit.
            if (std::find(anchor.keys.begin(), known, key) == known)
            {
                anchor.keys[anchor.count++] = key;
            }
        }
        // Each byte costs a pass over the line besides its hits.
        std::uint64_t cost = 0;
        for (std::size_t k = 0; k < anchor.count; ++k)
        {
            cost += counts[static_cast<unsigned char>(anchor.keys[k])] + 1u;
        }
        // The strict comparison keeps the earliest letter on a tie.
        if (cost < bestCost)
        {
            bestCost = cost;
            best = anchor;
        }
    }
    return best;
}

bool CLogSearch::Matches(std::string_view line) const
{
    return Matches(line, m_anchor);
}

bool CLogSearch::Matches(std::string_view line, const Anchor& anchor) const
{
    // Qt finds an empty string in every line; here an empty text matches none.
    if (m_text.isEmpty())
    {
        return false;
    }
    // With no letters there is no anchor to look up, so the line goes straight to Qt.
    if (!m_vecLetters.empty() && !MayMatch(line, anchor))
    {
        return false;
    }
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()))
        .contains(m_text, Qt::CaseInsensitive);
}

inline bool CLogSearch::IsAt(const Spelling& spelling, const char* at, const char* end)
{
    std::uint32_t word = 0;
    if (end - at >= 4)
    {
        // Loads four bytes even for a shorter spelling; the mask discards those belonging to the
        // characters behind it. Near the end of the line only the spelling's own bytes are read.
        std::memcpy(&word, at, 4);
    }
    else if (end - at >= spelling.size)
    {
        std::memcpy(&word, at, spelling.size);
    }
    else
    {
        return false;
    }
    return (word & spelling.mask) == spelling.value;
}

inline std::size_t CLogSearch::StartsAt(const Letter& letter, const char* at, const char* end)
{
    for (std::size_t s = 0; s < letter.count; ++s)
    {
        if (IsAt(letter.spellings[s], at, end))
        {
            return letter.spellings[s].size;
        }
    }
    return 0;
}

inline std::size_t CLogSearch::EndsAt(const Letter& letter, const char* begin, const char* at,
                                      const char* end)
{
    for (std::size_t s = 0; s < letter.count; ++s)
    {
        const Spelling& spelling = letter.spellings[s];
        // The distance is tested first so that the start never falls before the line. IsAt is
        // given the line's end, not `at`, so it can still use the four-byte load.
        if (at - begin >= spelling.size && IsAt(spelling, at - spelling.size, end))
        {
            return spelling.size;
        }
    }
    return 0;
}

bool CLogSearch::MayMatch(std::string_view line, const Anchor& anchor) const
{
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    const Letter& letter = m_vecLetters[anchor.letter];
    // Any place will do, so each byte is looked for through the whole line in turn.
    for (std::size_t k = 0; k < anchor.count; ++k)
    {
        const char key = anchor.keys[k];
        // Resumes one byte after a failed hit, so no occurrence of the key is skipped. An empty
        // line never reaches memchr.
        for (const char* hit = begin; hit < end; ++hit)
        {
            hit = static_cast<const char*>(
                std::memchr(hit, key, static_cast<std::size_t>(end - hit)));
            if (!hit)
            {
                break;
            }
            for (std::size_t s = 0; s < letter.count; ++s)
            {
                const Spelling& spelling = letter.spellings[s];
                // The key is the spelling's last byte, so a hit at offset 1 leaves room for two
                // bytes at most; a three-byte spelling would start before the line.
                if (spelling.last != key || hit + 1 - begin < spelling.size)
                {
                    continue;
                }
                const char* const start = hit + 1 - spelling.size;
                if (IsAt(spelling, start, end) &&
                    MatchesAround(anchor.letter, begin, start, hit + 1, end))
                {
                    return true;
                }
            }
        }
    }
    return false;
}

inline bool CLogSearch::MatchesAround(std::size_t anchor, const char* begin, const char* start,
                                      const char* after, const char* end) const
{
    for (std::size_t i = anchor + 1; i < m_vecLetters.size(); ++i)
    {
        const std::size_t size = StartsAt(m_vecLetters[i], after, end);
        if (size == 0)
        {
            return false;
        }
        // Advances by the size found in the line, which may differ from that in the text: a 'k'
        // may be matched by one byte or by the Kelvin sign's three.
        after += size;
    }
    // Walks back from the letter before the anchor to the first. The decrement inside the test
    // keeps the unsigned index from wrapping, and an anchor of 0 skips the loop.
    for (std::size_t i = anchor; i-- > 0;)
    {
        const std::size_t size = EndsAt(m_vecLetters[i], begin, start, end);
        if (size == 0)
        {
            return false;
        }
        start -= size;
    }
    return true;
}

std::optional<std::size_t> CLogSearch::Find(const CLogLineStore& store, std::size_t from,
                                            bool forward) const
{
    const std::size_t count = store.Count();
    if (count == 0 || m_text.isEmpty())
    {
        return std::nullopt;
    }
    // Sampled once per search, at most 64 lines of 256 bytes, and reused for each row.
    const Anchor anchor = m_vecLetters.empty() ? m_anchor : ChooseAnchor(SampleBytes(store));
    // A start beyond the end wraps round, so 12 in a list of 10 begins at row 2. The check for an
    // empty store above keeps this from dividing by zero.
    std::size_t row = from % count;
    for (std::size_t looked = 0; looked < count; ++looked)
    {
        if (Matches(store.Line(row), anchor))
        {
            return row;
        }
        // The ends are handled explicitly because stepping back from an unsigned 0 would not give
        // the last row. Counting the rows looked at ends the search after one full round.
        row = forward ? (row + 1 == count ? 0 : row + 1) : (row == 0 ? count - 1 : row - 1);
    }
    return std::nullopt;
}
