#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The plain file calls that the whole-file writer and the settings reader share.
// Files are descriptors (the C runtime's on Windows); every failure leaves its errno
// (on Windows the system's error mapped to the nearest errno), so that callers tell
// the operator why in one way.
namespace filecalls
{

enum class FileKind
{
    Missing,
    Regular,
    Folder,
    Other,   // a pipe, a device
    Unknown, // it cannot be told (errno set)
};

// What `path` names, a link followed.
FileKind KindOf(const std::string& path);

// A new file for writing, only where none is there: EEXIST when one is, EACCES or
// EPERM where the folder refuses new files for want of rights. -1 on failure.
int CreateNew(const std::string& path);
// The file at `path` for writing, emptied, made when missing. -1 on failure.
int OpenTruncated(const std::string& path);
// The file at `path` for reading, opened without waiting (a pipe cannot hold the
// caller up). -1 on failure, ENOENT when there is none.
int OpenForReading(const std::string& path);

// Whether the open file is a regular file, with its size when it is.
bool IsRegularFile(int fd, std::uint64_t& size);
// At most `size` bytes, an interruption retried: the count, 0 at the end, -1 on failure.
long long ReadSome(int fd, char* buffer, std::size_t size);
// At most `size` bytes, an interruption retried: the count, -1 on failure.
long long WriteSome(int fd, const char* bytes, std::size_t size);
// The written bytes on the disk.
bool Sync(int fd);
bool Close(int fd);

// `from` renamed to `to`, replacing the file there in one step.
bool RenameOver(const std::string& from, const std::string& to);
void Remove(const std::string& path);

// Whether the process may make files in `folder`.
bool FolderTakesNewFiles(const std::string& folder);

// The owner, group and permission bits of the file at `model` on the open file,
// the owner only where the process may give it. False when the bits cannot be set.
// On Windows a new file takes its folder's rights, so there is nothing to do.
bool TakeOverRights(int fd, const std::string& model);

} // namespace filecalls
