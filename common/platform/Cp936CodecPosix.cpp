#include "common/platform/Cp936Conversion.h"

#include <cerrno>

#include <iconv.h>

namespace
{

// One descriptor per direction and thread: iconv_t keeps state and must not be
// shared, and opening one per call costs more than the conversion itself.
class CIconv
{
public:
    CIconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~CIconv()
    {
        if (Valid())
        {
            iconv_close(m_cd);
        }
    }
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;

    bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return m_cd; }

private:
    iconv_t m_cd;
};

Conversion Convert(const CIconv& codec, std::string_view input)
{
    Conversion result;
    if (!codec.Valid())
    {
        result.state = ConversionState::NoConverter;
        return result;
    }

    iconv_t cd = codec.Get();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);

    // Code page 936 never needs more than 3 UTF-8 bytes per input byte.
    std::string output(input.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    std::size_t used = 0;
    while (inLeft > 0)
    {
        char* out = output.data() + used;
        std::size_t outLeft = output.size() - used;
        const std::size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
        used = output.size() - outLeft;
        if (rc != static_cast<std::size_t>(-1))
        {
            break;
        }
        if (errno == E2BIG)
        {
            output.resize(output.size() * 2);
            continue;
        }
        result.state = ConversionState::Unconvertible;
        result.failedAt = input.size() - inLeft;
        return result;
    }
    output.resize(used);
    result.text = std::move(output);
    return result;
}

} // namespace

Conversion ConvertCp936(Cp936Direction direction, std::string_view input)
{
    if (direction == Cp936Direction::FromUtf8)
    {
        thread_local const CIconv codec("CP936", "UTF-8");
        return Convert(codec, input);
    }
    thread_local const CIconv codec("UTF-8", "CP936");
    return Convert(codec, input);
}
