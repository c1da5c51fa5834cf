#pragma once

#include <string>
#include <string_view>

// Makes a new file of its own in `folder` to be renamed over the target later;
// its descriptor (open for writing) with its path in `tempPath`, or -1 with errno
// set when the folder takes no new file.
using TemporaryFileMaker = int (*)(const std::string& folder, std::string& tempPath);

// A temporary file ".save-NNNNNN" in `folder`.
int MakeTemporaryFile(const std::string& folder, std::string& tempPath);

// New content for the file at `path`, written in pieces and put in place by
// Commit(). A link is followed and stays a link. The content goes to a temporary
// file beside the target, renamed over it once complete, so that a failed write
// leaves the earlier file whole; the replaced file keeps its permission bits and,
// where the process may set it, its owner and group. Where the folder takes no new
// file (an operator may write the file but not create files beside it: EACCES or
// EPERM), the target itself is emptied and written, and a failed write then leaves
// it cut short; any other failure to make the temporary file (a full disk) fails
// the replacement and leaves the earlier file as it was.
// Whatever fails, no temporary file is left behind.
class CFileReplacement
{
public:
    explicit CFileReplacement(const std::string& path,
                              TemporaryFileMaker makeTemporary = &MakeTemporaryFile);
    ~CFileReplacement();
    CFileReplacement(const CFileReplacement&) = delete;
    CFileReplacement& operator=(const CFileReplacement&) = delete;

    // False once anything failed; later writes and the commit then fail too.
    bool Write(std::string_view bytes);
    // Puts the content in place; false when it could not be, or anything failed.
    bool Commit();

    // Whether the target itself is being written (no temporary file).
    bool InPlace() const { return m_bInPlace; }
    // The errno of the first failure, 0 while none.
    int Error() const { return m_error; }

private:
    bool Fail();

    std::string m_targetPath;
    std::string m_tempPath;
    int m_fd = -1;
    int m_error = 0;
    bool m_bInPlace = false;
    bool m_bDone = false;
};

// The whole content at once; see CFileReplacement. False when nothing was put in
// place, with errno set.
bool ReplaceFileContent(const std::string& path, std::string_view bytes,
                        TemporaryFileMaker makeTemporary = &MakeTemporaryFile);
