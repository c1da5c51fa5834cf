#pragma once

#include "tests/support/system/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

// The ways a write of a whole file fails in the tests that check the earlier file
// survives it: a full disk (a file size limit, which holds for root too) and the
// file replaced by a folder.
struct WriteFault
{
    const char* name;
    bool fullDisk;
    bool folderInPlace;
};

inline constexpr WriteFault kWriteFaults[] = {
    {"FullDisk", true, false},
    {"FolderInThePlaceOfTheFile", false, true},
};

inline std::string WriteFaultName(const testing::TestParamInfo<WriteFault>& info)
{
    return info.param.name;
}

// A folder of its own for one test, gone afterwards.
class CWriteFaultFolder
{
public:
    explicit CWriteFaultFolder(const std::string& prefix)
        : m_dir(std::filesystem::path(testing::TempDir()) /
                (prefix + "-" + std::to_string(QCoreApplication::applicationPid())))
    {
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    ~CWriteFaultFolder() { std::filesystem::remove_all(m_dir); }
    CWriteFaultFolder(const CWriteFaultFolder&) = delete;
    CWriteFaultFolder& operator=(const CWriteFaultFolder&) = delete;

    std::filesystem::path Path(const std::string& name) const { return m_dir / name; }
    std::ptrdiff_t EntryCount() const
    {
        return std::distance(std::filesystem::directory_iterator(m_dir),
                             std::filesystem::directory_iterator());
    }

    // Writes `bytes` as the earlier file at `path`, or inside the folder that took
    // its place; returns where they are.
    static std::filesystem::path PlaceEarlierFile(const WriteFault& fault,
                                                  const std::filesystem::path& path,
                                                  const std::string& bytes)
    {
        const std::filesystem::path kept = fault.folderInPlace ? path / "inside" : path;
        if (fault.folderInPlace)
        {
            std::filesystem::create_directory(path);
        }
        std::ofstream(kept, std::ios::binary) << bytes;
        return kept;
    }

    static std::string ReadBytes(const std::filesystem::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

private:
    std::filesystem::path m_dir;
};

// While it exists, a full disk fails writes beyond `bytes`; other faults need
// nothing more than the folder in place. A fault the system cannot make is not
// Available() (a test then skips with kNoFileSizeLimit).
class CWriteFaultScope
{
public:
    static bool Available(const WriteFault& fault)
    {
        return !fault.fullDisk || CFileSizeLimit::Available();
    }

    CWriteFaultScope(const WriteFault& fault, std::uint64_t bytes)
    {
        if (fault.fullDisk)
        {
            m_limit = std::make_unique<CFileSizeLimit>(bytes);
        }
    }

    bool IsSet() const { return !m_limit || m_limit->IsSet(); }

private:
    std::unique_ptr<CFileSizeLimit> m_limit;
};
