// Reading a file's bytes: whole, or in pieces as they come, from a file on a disk only.
#include "platform/TextFile.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include <windows.h>

#include "platform/Files.h"
#include "platform/win32/FileHandle.h"
#include "platform/win32/SystemError.h"

namespace platform {

namespace {

constexpr DWORD kIoChunk = 1u << 30;  // ReadFile takes a DWORD

bool IsFolder(const std::u16string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Reads the file's bytes as far as its size at opening; the buffer is not cleared first.
bool ReadAll(HANDLE file, Buffer& bytes) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart < 0) return false;
    const auto total = static_cast<std::size_t>(size.QuadPart);
    bytes.data = std::make_unique_for_overwrite<char[]>(total);
    bytes.size = 0;
    while (bytes.size < total) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(total - bytes.size, kIoChunk));
        DWORD n = 0;
        if (!ReadFile(file, bytes.data.get() + bytes.size, want, &n, nullptr)) return false;
        if (n == 0) break;
        bytes.size += n;
    }
    return true;
}

// Opens a regular file to read: Ok with the handle, or why not.
ReadStatus OpenForReading(const std::u16string& path, FileHandle& handle) {
    if (!ValidPath(path)) return ReadStatus::NotFound;  // no file can have such a name
    handle = FileHandle(CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!handle.Valid()) {
        const DWORD error = GetLastError();
        if (IsFolder(path)) return ReadStatus::NotAFile;
        return ReadFailure(ErrorOf(error, path), ReadStep::Open);
    }
    if (GetFileType(handle.Get()) != FILE_TYPE_DISK) return ReadStatus::NotAFile;  // a device or a pipe
    return ReadStatus::Ok;
}

}  // namespace

ReadStatus ReadFileBytes(const std::u16string& path, Buffer& bytes) {
    FileHandle handle(INVALID_HANDLE_VALUE);
    if (const ReadStatus opened = OpenForReading(path, handle); opened != ReadStatus::Ok) return opened;
    try {
        if (ReadAll(handle.Get(), bytes)) return ReadStatus::Ok;
        return ReadFailure(ErrorOf(GetLastError()), ReadStep::Read);
    } catch (const std::bad_alloc&) {
        return ReadStatus::OutOfMemory;  // too large to hold
    }
}

struct FileReader::State {
    FileHandle file{INVALID_HANDLE_VALUE};
    ReadStatus status = ReadStatus::NotFound;
};

FileReader::FileReader(const std::u16string& path) : state_(new State) {
    if (path == StandardInputName()) {  // a copy of the handle, which closing leaves open
        HANDLE copy = INVALID_HANDLE_VALUE;
        const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
        const bool ok = in != nullptr && in != INVALID_HANDLE_VALUE &&
                        DuplicateHandle(GetCurrentProcess(), in, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS);
        state_->file = FileHandle(ok ? copy : INVALID_HANDLE_VALUE);
        state_->status = ok ? ReadStatus::Ok : ReadStatus::IoError;
        return;
    }
    state_->status = OpenForReading(path, state_->file);
}

FileReader::~FileReader() = default;

ReadStatus FileReader::Status() const { return state_->status; }

bool FileReader::Read(char* out, std::size_t size, std::size_t& got) {
    got = 0;
    if (state_->status != ReadStatus::Ok) return false;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, kIoChunk));
    DWORD n = 0;
    if (!ReadFile(state_->file.Get(), out, want, &n, nullptr)) {
        const DWORD error = GetLastError();
        if (error == ERROR_BROKEN_PIPE) return true;  // a pipe's writer has closed it: the end, not a failure
        state_->status = ReadFailure(ErrorOf(error), ReadStep::Read);
        return false;
    }
    got = n;
    return true;
}

void AdviseLargeBlock(void*, std::size_t) {}  // Windows gives large pages only to privileged programs

}  // namespace platform
