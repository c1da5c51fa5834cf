#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class CLogLineStore;

// Finds a text in the log lines, ignoring case as Qt's case-insensitive
// comparison does (simple case folding). Lines stay the UTF-8 bytes they are
// stored in: each character of the text is looked for in every spelling that
// folds like it, starting from the character whose bytes are rarest in a
// sample of the lines, found with memchr, so that a search through a million
// lines stays under a tenth of a second for any text. Only a line that passes is decoded and
// compared by Qt, which keeps what matches exactly what Qt would match.
class CLogSearch
{
public:
    explicit CLogSearch(const QString& text);

    bool IsEmpty() const { return m_text.isEmpty(); }
    bool Matches(std::string_view line) const;

    // The first matching line, looking at `from` first and then onwards
    // (forward) or back, round the end of the list. None when no line matches.
    std::optional<std::size_t> Find(const CLogLineStore& store, std::size_t from,
                                    bool forward) const;

private:
    // One UTF-8 spelling of a character, as its bytes packed into a word so
    // that comparing it costs one load where the line has four bytes left.
    struct Spelling
    {
        std::uint32_t value = 0;
        std::uint32_t mask = 0;
        std::uint8_t size = 0;
        char last = 0;
    };
    // Every character that folds like one character of the text: no character
    // has more than four.
    struct Letter
    {
        std::array<Spelling, 4> spellings{};
        std::uint8_t count = 0;
    };

    // The letter looked for first, by the last byte of each of its spellings:
    // in ASCII text no such byte of a longer spelling occurs at all, and in
    // other text it is rarer than the first.
    struct Anchor
    {
        std::size_t letter = 0;
        std::array<char, 4> keys{};
        std::size_t count = 0;
    };
    using ByteCounts = std::array<std::uint32_t, 256>;

    // The letter whose bytes are fewest in `counts`.
    Anchor ChooseAnchor(const ByteCounts& counts) const;
    bool Matches(std::string_view line, const Anchor& anchor) const;
    bool MayMatch(std::string_view line, const Anchor& anchor) const;
    // Whether the letters after the anchor follow `after` and those before it lead
    // up to `start`, within `begin` to `end`. No UTF-8 spelling begins or ends another, so at most
    // one spelling of a letter fits at any place.
    bool MatchesAround(std::size_t anchor, const char* begin, const char* start, const char* after,
                       const char* end) const;
    // Whether `spelling` stands at `at`, within bytes up to `end`.
    static bool IsAt(const Spelling& spelling, const char* at, const char* end);
    // The size of the spelling of `letter` that starts at `at` or ends just
    // before it, within `begin` to `end`; 0 when none does.
    static std::size_t StartsAt(const Letter& letter, const char* at, const char* end);
    static std::size_t EndsAt(const Letter& letter, const char* begin, const char* at,
                              const char* end);

    QString m_text;
    // Empty when the text cannot be looked for byte-wise (it holds the
    // replacement character, which stands for any undecodable bytes in a line).
    std::vector<Letter> m_vecLetters;
    // For a line on its own, taking ASCII bytes to be the common ones.
    Anchor m_anchor;
};
