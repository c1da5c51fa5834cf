#include "common/pe/PeImage.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace
{

// Bounds-checked little-endian reads from the file's bytes; a read past the end
// marks the image as cut short.
class Bytes
{
public:
    explicit Bytes(std::vector<char> data) : m_data(std::move(data)) {}

    std::uint32_t U16(std::size_t at) { return Read(at, 2); }
    std::uint32_t U32(std::size_t at) { return Read(at, 4); }

    std::string Text(std::size_t at)
    {
        std::string text;
        while (at < m_data.size() && m_data[at] != '\0' && text.size() < 4096)
        {
            text += m_data[at++];
        }
        if (at >= m_data.size())
        {
            m_short = true;
        }
        return text;
    }

    std::size_t Size() const { return m_data.size(); }
    const char* Data() const { return m_data.data(); }
    bool Short() const { return m_short; }

private:
    std::uint32_t Read(std::size_t at, int count)
    {
        if (at + static_cast<std::size_t>(count) > m_data.size())
        {
            m_short = true;
            return 0;
        }
        std::uint32_t value = 0;
        for (int i = count - 1; i >= 0; --i)
        {
            value =
                (value << 8) | static_cast<unsigned char>(m_data[at + static_cast<std::size_t>(i)]);
        }
        return value;
    }

    std::vector<char> m_data;
    bool m_short = false;
};

struct Section
{
    std::uint32_t address;
    std::uint32_t size;
    std::uint32_t fileOffset;
};

// The file offset of a relative virtual address; 0 when no section holds it.
std::size_t OffsetOf(const std::vector<Section>& sections, std::uint32_t rva)
{
    for (const Section& s : sections)
    {
        if (rva >= s.address && rva - s.address < s.size)
        {
            return s.fileOffset + (rva - s.address);
        }
    }
    return 0;
}

void ReadExports(Bytes& bytes, const std::vector<Section>& sections, std::uint32_t rva,
                 PeImage& image)
{
    const std::size_t directory = OffsetOf(sections, rva);
    if (rva == 0 || directory == 0)
    {
        return;
    }
    const std::uint32_t count = bytes.U32(directory + 24);
    const std::size_t names = OffsetOf(sections, bytes.U32(directory + 32));
    for (std::uint32_t i = 0; i < count && i < 65536 && names != 0 && !bytes.Short(); ++i)
    {
        const std::size_t name = OffsetOf(sections, bytes.U32(names + 4 * i));
        if (name != 0)
        {
            image.exportedNames.push_back(bytes.Text(name));
        }
    }
}

void ReadImports(Bytes& bytes, const std::vector<Section>& sections, std::uint32_t rva,
                 PeImage& image)
{
    std::size_t descriptor = OffsetOf(sections, rva);
    if (rva == 0 || descriptor == 0)
    {
        return;
    }
    for (int i = 0; i < 4096 && !bytes.Short(); ++i, descriptor += 20)
    {
        const std::uint32_t nameRva = bytes.U32(descriptor + 12);
        if (nameRva == 0)
        {
            break;
        }
        const std::size_t name = OffsetOf(sections, nameRva);
        if (name != 0)
        {
            image.importedLibraries.push_back(bytes.Text(name));
        }
    }
}

// The first entry of a resource directory (an offset in the resource section)
// whose id is `id`, or its first entry when id is 0.
std::uint32_t ResourceEntry(Bytes& bytes, std::size_t base, std::uint32_t directory,
                            std::uint32_t id)
{
    const std::size_t at = base + directory;
    const std::uint32_t count = bytes.U16(at + 12) + bytes.U16(at + 14);
    for (std::uint32_t i = 0; i < count && i < 4096 && !bytes.Short(); ++i)
    {
        const std::size_t entry = at + 16 + 8 * i;
        if (id == 0 || bytes.U32(entry) == id)
        {
            return bytes.U32(entry + 4);
        }
    }
    return 0;
}

void ReadVersion(Bytes& bytes, const std::vector<Section>& sections, std::uint32_t rva,
                 PeImage& image)
{
    const std::size_t base = OffsetOf(sections, rva);
    if (rva == 0 || base == 0)
    {
        return;
    }
    constexpr std::uint32_t kVersionType = 16;
    constexpr std::uint32_t kSubdirectory = 0x80000000u;
    std::uint32_t entry = ResourceEntry(bytes, base, 0, kVersionType);
    for (int level = 0; level < 2 && (entry & kSubdirectory) != 0; ++level)
    {
        entry = ResourceEntry(bytes, base, entry & ~kSubdirectory, 0);
    }
    if (entry == 0 || (entry & kSubdirectory) != 0)
    {
        return;
    }
    const std::size_t data = OffsetOf(sections, bytes.U32(base + entry));
    const std::uint32_t size = bytes.U32(base + entry + 4);
    // The fixed part of the version information starts with its signature.
    for (std::size_t at = data; data != 0 && at + 16 <= data + size && !bytes.Short(); at += 4)
    {
        if (bytes.U32(at) == 0xFEEF04BDu)
        {
            const std::uint32_t high = bytes.U32(at + 8);
            const std::uint32_t low = bytes.U32(at + 12);
            image.fileVersion = std::to_string(high >> 16) + "." + std::to_string(high & 0xFFFF) +
                                "." + std::to_string(low >> 16) + "." +
                                std::to_string(low & 0xFFFF);
            return;
        }
    }
}

} // namespace

std::optional<PeImage> ReadPeImage(const std::filesystem::path& path, std::string* error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        if (error)
        {
            *error = "the file cannot be read";
        }
        return std::nullopt;
    }
    Bytes bytes(std::vector<char>((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>()));
    const std::size_t pe = bytes.U32(0x3C);
    if (bytes.U16(0) != 0x5A4D || bytes.U32(pe) != 0x00004550)
    {
        if (error)
        {
            *error = "the file is no Windows library (no PE image)";
        }
        return std::nullopt;
    }
    PeImage image;
    image.machine = static_cast<std::uint16_t>(bytes.U16(pe + 4));
    const std::uint32_t sectionCount = bytes.U16(pe + 6);
    const std::size_t optional = pe + 24;
    const std::size_t optionalSize = bytes.U16(pe + 20);
    const bool plus = bytes.U16(optional) == 0x20b;
    const std::size_t directories = optional + (plus ? 112 : 96);
    const std::uint32_t directoryCount = bytes.U32(optional + (plus ? 108 : 92));

    std::vector<Section> sections;
    for (std::uint32_t i = 0; i < sectionCount && i < 96; ++i)
    {
        const std::size_t at = optional + optionalSize + 40 * i;
        const std::uint32_t virtualSize = bytes.U32(at + 8);
        const std::uint32_t rawSize = bytes.U32(at + 16);
        sections.push_back({bytes.U32(at + 12), virtualSize > rawSize ? virtualSize : rawSize,
                            bytes.U32(at + 20)});
    }
    auto directory = [&](std::uint32_t index)
    { return index < directoryCount ? bytes.U32(directories + 8 * index) : 0u; };
    ReadExports(bytes, sections, directory(0), image);
    ReadImports(bytes, sections, directory(1), image);
    ReadVersion(bytes, sections, directory(2), image);
    if (bytes.Short())
    {
        if (error)
        {
            *error = "the file is cut short";
        }
        return std::nullopt;
    }
    return image;
}

std::string MachineName(std::uint16_t machine)
{
    switch (machine)
    {
    case kMachineI386:
        return "i386 (32-bit x86)";
    case 0x8664:
        return "x64 (64-bit x86)";
    case 0xAA64:
        return "ARM64";
    default:
        break;
    }
    static const char digits[] = "0123456789abcdef";
    std::string hex = "0x";
    for (int shift = 12; shift >= 0; shift -= 4)
    {
        hex += digits[(machine >> shift) & 0xF];
    }
    return hex;
}
