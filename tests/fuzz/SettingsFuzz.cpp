// A settings file is edited by hand and may be anything: the reader takes any
// bytes with the defaults or what they say, cuts a value at its buffer on a whole
// character, and never crashes, hangs or ends on an exception.

#include "common/platform/Cp936Codec.h"
#include "common/platform/PrivateProfile.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = "/tmp/fuzz_settings_" + std::to_string(::getpid()) + ".ini";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const CProfileReader file(path);
    for (const char* key : {"ServerPath", "Svc1ProjPath", "Svc1SitesToConnect"})
    {
        const std::string value = file.ReadString("Config", key, "", 260);
        if (value.size() > 259 || Cp936PrefixLength(value, value.size()) != value.size())
        {
            __builtin_trap();
        }
    }
    for (const char* key : {"FuncMode", "LotNum", "VzpLoadDirect"})
    {
        file.ReadInt("Config", key, 3);
    }
    return 0;
}
