#include "simulator/core/Cp936.h"

#include <cerrno>
#include <iconv.h>

namespace
{

std::optional<std::string> Convert(const char* to, const char* from, std::string_view text)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
    {
        return std::nullopt;
    }
    std::string out(text.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    size_t used = 0;
    bool ok = true;
    while (inLeft > 0)
    {
        char* dst = out.data() + used;
        size_t outLeft = out.size() - used;
        const size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
        used = out.size() - outLeft;
        if (r != static_cast<size_t>(-1))
        {
            continue;
        }
        if (errno == E2BIG)
        {
            out.resize(out.size() * 2);
            continue;
        }
        ok = false;
        break;
    }
    iconv_close(cd);
    if (!ok)
    {
        return std::nullopt;
    }
    out.resize(used);
    return out;
}

} // namespace

std::optional<std::string> SystemDecodeCp936(std::string_view cp936)
{
    return Convert("UTF-8", "CP936", cp936);
}

std::optional<std::string> SystemEncodeCp936(std::string_view utf8)
{
    return Convert("CP936", "UTF-8", utf8);
}
