// What is at a path, the deletion of a file, and whether two paths name one file.
#include "platform/Files.h"

#include <climits>
#include <string>

#include <windows.h>
#undef DeleteFile  // the header's function, not the Win32 macro

#include "platform/FileSystem.h"
#include "platform/win32/FileHandle.h"
#include "platform/win32/SystemError.h"

namespace platform {

PathKind KindOf(const std::u16string& path) {
    if (!ValidPath(path)) return PathKind::Missing;
    const DWORD attributes = GetFileAttributesW(Wide(path));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return ErrorOf(GetLastError(), path) == FsError::NotFound ? PathKind::Missing : PathKind::Unknown;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::NotAFolder;
}

bool FileExists(const std::u16string& path) {
    if (!ValidPath(path)) return false;
    DWORD attributes = GetFileAttributesW(Wide(path));
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // a symbolic link: ask what it leads to
        FileHandle target(CreateFileW(Wide(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        if (!target.Valid() || !GetFileInformationByHandle(target.Get(), &info)) return false;
        attributes = info.dwFileAttributes;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DeleteFile(const std::u16string& path) { return ValidPath(path) && DeleteFileW(Wide(path)) != 0; }

namespace {

// Where a file lies: its volume's serial number and its index on the volume; false when
// nothing can be opened at the path.
bool FileIdentity(const std::u16string& path, BY_HANDLE_FILE_INFORMATION& info) {
    if (!ValidPath(path)) return false;
    FileHandle file(CreateFileW(Wide(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));  // links followed; folders too
    return file.Valid() && GetFileInformationByHandle(file.Get(), &info) != 0;
}

bool SameIdentity(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

// The folder part of a path, "." for a bare name, and the name after it.
void SplitPath(const std::u16string& path, std::u16string& folder, std::u16string& name) {
    std::size_t start = path.size();
    while (start > 0 && !IsPathSeparator(path[start - 1])) --start;
    folder = start == 0 ? std::u16string(u".") : path.substr(0, start);
    name = path.substr(start);
}

}  // namespace

bool SameFile(const std::u16string& a, const std::u16string& b) {
    BY_HANDLE_FILE_INFORMATION ia{}, ib{};
    const bool hasA = FileIdentity(a, ia);
    const bool hasB = FileIdentity(b, ib);
    if (hasA || hasB) return hasA && hasB && SameIdentity(ia, ib);
    std::u16string folderA, nameA, folderB, nameB;
    SplitPath(a, folderA, nameA);
    SplitPath(b, folderB, nameB);
    if (nameA.empty() || nameA.size() > INT_MAX || nameB.size() > INT_MAX) return false;
    const bool sameName = CompareStringOrdinal(Wide(nameA), static_cast<int>(nameA.size()), Wide(nameB),
                                               static_cast<int>(nameB.size()), TRUE) == CSTR_EQUAL;
    return sameName && FileIdentity(folderA, ia) && FileIdentity(folderB, ib) && SameIdentity(ia, ib);
}

}  // namespace platform
