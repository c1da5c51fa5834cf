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
// folds like it, starting from one character found with memchr, so that a
// search through a million lines stays well under a tenth of a second for any
// text. Only a line that passes is decoded and compared by Qt, which keeps
// what matches exactly what Qt would match.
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
    // One UTF-8 spelling of a character.
    struct Spelling
    {
        std::array<char, 4> bytes{};
        std::uint8_t size = 0;
    };
    // Every character that folds like one character of the text: no character
    // has more than four.
    struct Letter
    {
        std::array<Spelling, 4> spellings{};
        std::uint8_t count = 0;
    };

    bool MayMatch(std::string_view line) const;
    // Whether the letters after the anchor follow `end` and those before it lead
    // up to `start`. No UTF-8 spelling begins or ends another, so at most one
    // spelling of a letter fits at any place.
    bool MatchesAround(std::string_view line, std::size_t start, std::size_t end) const;

    QString m_text;
    // Empty when the text cannot be looked for byte-wise (it holds the
    // replacement character, which stands for any undecodable bytes in a line).
    std::vector<Letter> m_vecLetters;
    // The letter looked for first, by the last byte of each of its spellings:
    // in ASCII text no such byte of a longer spelling occurs at all, and in
    // other text it is rarer than the first.
    std::size_t m_nAnchor = 0;
    std::array<char, 4> m_arrKeys{};
    std::size_t m_nKeys = 0;
};
