/*
 * Converts text between UTF-8 and code page 936 with iconv, and measures how much code page 936
 * text fits a byte limit. Both converters pass their thread's descriptor to Convert, which returns
 * either the whole text or an error and no text.
 */
#include "common/platform/Cp936Codec.h"

#include <cerrno>
#include <cstddef>

#include <iconv.h>

namespace
{

constexpr const char* kUtf8 = "UTF-8";
constexpr const char* kCp936 = "CP936";

// One descriptor per direction and thread: iconv_t keeps state and must not be
// shared, and opening one per call costs more than the conversion itself.
class CIconv
{
public:
    CIconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~CIconv()
    {
        if (Valid())
            iconv_close(m_cd);
    }
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;

    // iconv_open reports failure as -1, not as null.
    bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return m_cd; }

private:
    iconv_t m_cd;
};

CodecResult Failure(const char* from, const char* to, std::size_t offset)
{
    CodecResult result;
    result.error = std::string("The text cannot be converted from ") + from + " to " + to +
                   " at byte " + std::to_string(offset) + ".";
    return result;
}

CodecResult Convert(const CIconv& codec, std::string_view input, const char* fromName,
                    const char* toName)
{
    CodecResult result;
    // Empty input succeeds even where the system has no converter.
    if (input.empty())
    {
        result.ok = true;
        return result;
    }
    if (!codec.Valid())
    {
        result.error =
            std::string("The system has no converter from ") + fromName + " to " + toName + ".";
        return result;
    }

    iconv_t cd = codec.Get();
    // Resets the descriptor to its initial state, so a call that failed midway leaves nothing
    // behind for this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);

    // Code page 936 never needs more than 3 UTF-8 bytes per input byte.
    std::string output(input.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    std::size_t used = 0;
    while (inLeft > 0)
    {
        // Worked out anew each round, because growing the output can move its buffer. iconv
        // advances the input itself, so the next round goes on where the last one stopped.
        char* out = output.data() + used;
        std::size_t outLeft = output.size() - used;
        const std::size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
        used = output.size() - outLeft;
        if (rc != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG)
        {
            output.resize(output.size() * 2);
            continue;
        }
        // Invalid input and a character cut off at the end both come here. With 10 bytes given and
        // 4 left, the error names byte 6, counted from 0.
        return Failure(fromName, toName, input.size() - inLeft);
    }
    output.resize(used);
    result.ok = true;
    result.text = std::move(output);
    return result;
}

} // namespace

CodecResult Utf8ToCp936(std::string_view utf8)
{
    // Opened on a thread's first call and closed when that thread ends.
    thread_local const CIconv codec(kCp936, kUtf8);
    return Convert(codec, utf8, kUtf8, "code page 936");
}

CodecResult Cp936ToUtf8(std::string_view cp936)
{
    thread_local const CIconv codec(kUtf8, kCp936);
    return Convert(codec, cp936, "code page 936", kUtf8);
}

std::size_t Cp936PrefixLength(std::string_view cp936, std::size_t maxBytes)
{
    std::size_t length = 0;
    // Walks from the start, since a trail byte can have the value of a lead byte and a cut alone
    // does not show which it is. Two double-byte characters with a limit of 3 give 2.
    while (length < cp936.size())
    {
        const auto byte = static_cast<unsigned char>(cp936[length]);
        // A lead byte at the very end has no partner and counts as one byte.
        const bool lead = byte >= 0x81 && byte <= 0xFE && length + 1 < cp936.size();
        const std::size_t width = lead ? 2 : 1;
        if (length + width > maxBytes)
            break;
        length += width;
    }
    return length;
}
