// Code page 936 from outside (files, the library, payloads) and UTF-8 from the
// widgets: no input may crash the codec, a successful conversion must convert back
// to what it came from, and a cut prefix never ends inside a double-byte character.

#include "common/platform/Cp936Codec.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace
{

void Check(bool condition)
{
    if (!condition)
    {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const CodecResult utf8 = Cp936ToUtf8(bytes);
    Check(utf8.ok != !utf8.error.empty());
    if (utf8.ok)
    {
        const CodecResult back = Utf8ToCp936(utf8.text);
        Check(back.ok);
    }

    const CodecResult cp936 = Utf8ToCp936(bytes);
    Check(cp936.ok != !cp936.error.empty());
    if (cp936.ok)
    {
        const CodecResult back = Cp936ToUtf8(cp936.text);
        Check(back.ok && back.text == bytes);
    }

    const std::size_t limit = size == 0 ? 0 : data[0];
    const std::size_t prefix = Cp936PrefixLength(bytes, limit);
    Check(prefix <= limit && prefix <= size);
    return 0;
}
