#pragma once

#include <cstdint>
#include <memory>

// While it exists, writes that would make a file larger than the limit fail (EFBIG,
// not SIGXFSZ): a full disk that does not depend on who runs the test (root writes
// into read-only folders). Windows has no such limit: there Available() is false,
// and a test that needs a full disk skips with kNoFileSizeLimit.
class CFileSizeLimit
{
public:
    static bool Available();

    explicit CFileSizeLimit(std::uint64_t bytes);
    ~CFileSizeLimit();
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

    bool IsSet() const;

private:
    struct Previous;
    std::unique_ptr<Previous> m_previous;
};

inline constexpr const char* kNoFileSizeLimit =
    "This system has no file size limit to stand for a full disk.";
