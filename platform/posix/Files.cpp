// What is at a path, the deletion of a file, and whether two paths name one file.
#include "platform/Files.h"

#include <cerrno>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/Utf.h"
#include "platform/posix/SystemError.h"

namespace platform {

PathKind KindOf(const std::u16string& path) {
    std::string native;
    if (!PathToBytes(path, native)) return PathKind::Missing;  // no file can have such a name
    struct stat info {};
    if (stat(native.c_str(), &info) != 0) {
        return ErrorOf(errno) == FsError::NotFound ? PathKind::Missing : PathKind::Unknown;
    }
    return S_ISDIR(info.st_mode) ? PathKind::Folder : PathKind::NotAFolder;
}

bool FileExists(const std::u16string& path) {
    std::string native;
    struct stat info {};
    return PathToBytes(path, native) && stat(native.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DeleteFile(const std::u16string& path) {
    std::string native;
    return PathToBytes(path, native) && unlink(native.c_str()) == 0;
}

namespace {

// The folder part of a path, "." for a bare name, and the name after it.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
    const std::size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameIdentity(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

bool SameFile(const std::u16string& a, const std::u16string& b) {
    std::string na, nb;
    if (!PathToBytes(a, na) || !PathToBytes(b, nb)) return false;
    struct stat sa {}, sb {};
    const bool hasA = stat(na.c_str(), &sa) == 0;
    const bool hasB = stat(nb.c_str(), &sb) == 0;
    if (hasA || hasB) return hasA && hasB && SameIdentity(sa, sb);
    std::string folderA, nameA, folderB, nameB;
    SplitPath(na, folderA, nameA);
    SplitPath(nb, folderB, nameB);
    return nameA == nameB && !nameA.empty() && stat(folderA.c_str(), &sa) == 0 && stat(folderB.c_str(), &sb) == 0 &&
           SameIdentity(sa, sb);
}

}  // namespace platform
