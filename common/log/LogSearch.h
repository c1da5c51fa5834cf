#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class CLogLineStore;

// Finds a text in the log lines, ignoring case. Lines are searched as the bytes
// they are stored in: a text whose letters outside ASCII have no case (Chinese,
// for one) is matched byte for byte with ASCII letters folded, which keeps a
// search through a million lines well under a tenth of a second; any other text
// is compared as Unicode.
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
    QString m_text;
    std::string m_folded; // UTF-8, ASCII letters lower-cased
    bool m_bBytewise = true;
    // The byte looked for first, at this offset in the text, in both cases.
    std::size_t m_nAnchor = 0;
    char m_chAnchor = 0;
    char m_chAnchorUpper = 0;
};
