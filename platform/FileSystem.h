// The few file operations the replace protocol (AtomicReplace.cpp) is written over. Each platform side
// implements them once; a test puts its own in their place to inject faults, so no special file
// system is needed to see a full disk or a failed rename.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Failures.h"

namespace platform {

// An open file: a descriptor (POSIX) or a HANDLE (Windows), as an integer.
using FileId = std::intptr_t;

// A process as a temporary's name records it: its id, and a stamp of its start time that tells
// it from another process given the same id later.
struct ProcessMark {
    unsigned long id = 0;
    unsigned stamp = 0;  // below kStamps
};
constexpr unsigned kStamps = 36 * 36;  // two base-36 digits

// What a replaced file keeps: POSIX permission bits with the file's group; on Windows its
// attributes and its ACL.
struct FilePermissions {
    unsigned bits = 0;
    long long group = -1;                  // -1: not known
    unsigned attributes = 0;               // Windows: hidden, system, archive, not indexed
    std::vector<unsigned char> security;   // Windows: a security descriptor with the DACL; empty: none
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Where writing to path lands: the final target of a chain of symbolic links, so that a
    // link is kept and its target replaced. path itself when it is no link.
    virtual std::u16string ResolveLinks(const std::u16string& path) = 0;
    // The permissions of the regular file at path (links followed): NotFound when nothing is
    // there, NotAFile for a folder or any other kind of file.
    virtual FsError PermissionsOf(const std::u16string& path, FilePermissions& permissions) = 0;
    // Opens an unnamed file in folder for writing, which a kill leaves nowhere (Linux O_TMPFILE);
    // NotSupported where the system or the file system has none. mode as for CreateExclusive.
    virtual FsError CreateUnnamed(const std::u16string& folder, unsigned mode, FileId& file) = 0;
    // Opens path for writing when it is a character device or a pipe (links followed), which is
    // written straight; NotAFile when something else is there, NotFound when nothing is.
    virtual FsError OpenStream(const std::u16string& path, FileId& file) = 0;
    // Gives the unnamed file a name; Exists when the name is taken.
    virtual FsError LinkUnnamed(FileId file, const std::u16string& path) = 0;
    // Creates a file at path and opens it for writing; Exists when anything is there. mode: the
    // permission bits the system's umask applies to (POSIX).
    virtual FsError CreateExclusive(const std::u16string& path, unsigned mode, FileId& file) = 0;
    // Gives the open file these permissions, not narrowed by the umask (POSIX); Windows: the ACL
    // and the attributes.
    virtual FsError SetPermissions(FileId file, const FilePermissions& permissions) = 0;
    virtual FsError Write(FileId file, std::string_view bytes) = 0;
    // Flushes the file's data to the disk.
    virtual FsError Flush(FileId file) = 0;
    virtual FsError Close(FileId file) = 0;
    // Renames from over to atomically, replacing what is there.
    virtual FsError RenameOver(const std::u16string& from, const std::u16string& to) = 0;
    virtual FsError Remove(const std::u16string& path) = 0;
    // Cuts the regular file at path (links followed) to no bytes, in place; NotAFile for any other
    // kind of file. Windows: a read-only attribute is cleared for it and set again after.
    virtual FsError Empty(const std::u16string& path) = 0;
    // Makes the folder's entries durable, after a rename in it (POSIX; Windows: nothing).
    virtual FsError FlushFolder(const std::u16string& folder) = 0;
    // Calls found with the name of each entry of folder.
    virtual void ListFolder(const std::u16string& folder, const std::function<void(std::u16string_view)>& found) = 0;
    // This process: its id and the stamp of its start.
    virtual ProcessMark ThisProcess() = 0;
    // True when the process is known to run no more: no process has its id, or the one that has it
    // started at another time. False when it runs or the system cannot tell.
    virtual bool ProcessGone(const ProcessMark& process) = 0;
};

// The system's own operations.
FileSystem& SystemFileSystem();
// The operations the replace protocol uses now: the system's, unless a test set its own.
FileSystem& CurrentFileSystem();
// For tests: replace the operations; nullptr restores the system's.
void SetFileSystem(FileSystem* fileSystem);

// What ends a path's folder part: '/' on POSIX; '\\', '/' and a drive's ':' on Windows.
bool IsPathSeparator(char16_t c);

// The temporary's name for a save of the target name by process: never longer than the name, and
// the same length when the name has room for the process's mark. number tells the attempts apart.
std::u16string TemporaryName(std::u16string_view name, const ProcessMark& process, unsigned number);
// The process that made entry as a temporary for the target name; false when entry is no such
// temporary (or one too short to hold its maker's mark).
bool TemporaryOwner(std::u16string_view entry, std::u16string_view name, ProcessMark& process);

}  // namespace platform
