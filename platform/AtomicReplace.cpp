// Replacing a file whole, once for both platforms over the operations of FileSystem.h: a fresh
// temporary beside the target (unnamed where the system has it), written, flushed, given the
// old file's permissions, renamed over the target, the folder flushed; removed on any failure.
#include "platform/FileSystem.h"

#include <new>
#include <vector>

#include "platform/TextFile.h"

namespace platform {

namespace {

constexpr unsigned kAttempts = 36;            // temporary names per save: one digit of base 36
constexpr unsigned kFreshMode = 0666;          // a new file, as the umask allows
constexpr unsigned kPrivateMode = 0600;        // while an existing file's permissions wait
constexpr char16_t kDigits[] = u"0123456789abcdefghijklmnopqrstuvwxyz";
FileSystem* testFileSystem = nullptr;

std::u16string Base36(unsigned long value) {
    std::u16string digits;
    do {
        digits.insert(digits.begin(), kDigits[value % 36]);
        value /= 36;
    } while (value != 0);
    return digits;
}

// The first `room` units of name, without a high surrogate whose partner would be cut off.
std::u16string_view KeptPrefix(std::u16string_view name, std::size_t room) {
    std::u16string_view prefix = name.substr(0, room);
    if (!prefix.empty() && prefix.back() >= 0xD800 && prefix.back() <= 0xDBFF) prefix.remove_suffix(1);
    return prefix;
}

}  // namespace

FileSystem& CurrentFileSystem() { return testFileSystem != nullptr ? *testFileSystem : SystemFileSystem(); }

void SetFileSystem(FileSystem* fileSystem) { testFileSystem = fileSystem; }

// "~", the attempt's digit, the stamp's two digits and the process id in base 36 take the name's
// last units; a name too short for them gets "~" and the digit only (or the digit alone), which
// no later save can tell the owner of.
std::u16string TemporaryName(std::u16string_view name, const ProcessMark& process, unsigned number) {
    std::u16string tag = u"~";
    tag += kDigits[number % 36];
    tag += kDigits[process.stamp / 36 % 36];
    tag += kDigits[process.stamp % 36];
    tag += Base36(process.id);
    if (tag.size() > name.size()) tag.resize(name.size() >= 2 ? 2 : 0);
    if (tag.empty()) return std::u16string(1, kDigits[number % 36]);
    std::u16string temporary(KeptPrefix(name, name.size() - tag.size()));
    return temporary + tag;
}

bool TemporaryOwner(std::u16string_view entry, std::u16string_view name, ProcessMark& process) {
    const std::size_t tilde = entry.rfind(u'~');
    if (tilde == std::u16string_view::npos || entry.size() - tilde < 5 || entry.size() - tilde > 18) return false;
    const std::u16string_view digits(kDigits, 36);
    unsigned long values[3] = {};  // the attempt, the stamp, the id
    for (std::size_t i = tilde + 1; i < entry.size(); ++i) {
        const std::size_t digit = digits.find(entry[i]);
        if (digit == std::u16string_view::npos) return false;
        const std::size_t at = i - tilde - 1;
        unsigned long& value = values[at == 0 ? 0 : at <= 2 ? 1 : 2];
        if (value > (~0ul - digit) / 36) return false;
        value = value * 36 + digit;
    }
    const ProcessMark found{values[2], static_cast<unsigned>(values[1])};
    // exactly what a save of this name made, so no other file is ever taken for one
    if (entry == name || TemporaryName(name, found, static_cast<unsigned>(values[0])) != entry) return false;
    process = found;
    return true;
}

struct ReplacingFile::State {
    FileSystem& fs = CurrentFileSystem();
    WriteStatus status = WriteStatus::OpenFailed;
    std::u16string target;     // the link's final target: the file to replace
    std::u16string folder;     // the target's folder with its separator, or "" for the current one
    std::u16string name;       // the target's own name
    std::u16string temporary;  // full path of the named temporary; empty while it has no name
    FileId file = -1;
    bool open = false;
    bool unnamed = false;
    bool committed = false;
    bool keepPermissions = false;
    FilePermissions permissions;

    void RemoveLeftovers();
    void Create();
    bool Name();
};

namespace {

// Temporaries of the target name in folder that processes now gone left behind, killed during
// their save. This process's own are never taken for them: it runs.
void RemoveLeftoversIn(FileSystem& fs, const std::u16string& folder, const std::u16string& name) {
    const ProcessMark self = fs.ThisProcess();
    std::vector<std::u16string> leftovers;
    fs.ListFolder(folder, [&](std::u16string_view entry) {
        ProcessMark owner;
        if (!TemporaryOwner(entry, name, owner) || (owner.id == self.id && owner.stamp == self.stamp)) return;
        if (fs.ProcessGone(owner)) {
            leftovers.push_back(folder + std::u16string(entry));
        }
    });
    for (const std::u16string& leftover : leftovers) fs.Remove(leftover);
}

// The folder part of path, with its separator ("" for the current folder), and the name after it.
void SplitPath(const std::u16string& path, std::u16string& folder, std::u16string& name) {
    std::size_t start = path.size();
    while (start > 0 && !IsPathSeparator(path[start - 1])) --start;
    folder = path.substr(0, start);
    name = path.substr(start);
}

}  // namespace

void ReplacingFile::State::RemoveLeftovers() { RemoveLeftoversIn(fs, folder, name); }

void ReplacingFile::State::Create() {
    const unsigned mode = keepPermissions ? kPrivateMode & permissions.bits : kFreshMode;
    if (fs.CreateUnnamed(folder, mode, file) == FsError::None) {
        open = unnamed = true;
        status = WriteStatus::Ok;
        return;
    }
    const ProcessMark self = fs.ThisProcess();
    for (unsigned number = 0; number < kAttempts; ++number) {
        const std::u16string candidate = TemporaryName(name, self, number);
        if (candidate == name) continue;
        const FsError error = fs.CreateExclusive(folder + candidate, mode, file);
        if (error == FsError::Exists) continue;
        if (error != FsError::None) {
            status = SaveFailure(error, SaveStep::Create);
            return;
        }
        temporary = folder + candidate;
        open = true;
        status = WriteStatus::Ok;
        return;
    }
    status = WriteStatus::OpenFailed;  // every name taken
}

// Links the unnamed file under a temporary name, so that it can be renamed over the target.
bool ReplacingFile::State::Name() {
    const ProcessMark self = fs.ThisProcess();
    for (unsigned number = 0; number < kAttempts; ++number) {
        const std::u16string candidate = TemporaryName(name, self, number);
        if (candidate == name) continue;
        const FsError error = fs.LinkUnnamed(file, folder + candidate);
        if (error == FsError::Exists) continue;
        if (error != FsError::None) {
            status = SaveFailure(error, SaveStep::Write);
            return false;
        }
        temporary = folder + candidate;
        return true;
    }
    status = WriteStatus::IoError;
    return false;
}

ReplacingFile::ReplacingFile(const std::u16string& path) : state_(new State) {
    State& s = *state_;
    if (path.empty() || path.find(u'\0') != std::u16string::npos) return;
    s.target = s.fs.ResolveLinks(path);
    SplitPath(s.target, s.folder, s.name);
    if (s.name.empty()) {
        s.status = WriteStatus::NotAFile;  // a path that ends in a separator names a folder
        return;
    }
    const FsError existing = s.fs.PermissionsOf(s.target, s.permissions);
    if (existing == FsError::NotAFile || existing == FsError::LinkLoop || existing == FsError::NameTooLong) {
        s.status = SaveFailure(existing, SaveStep::Replace);  // a loop of links is never replaced by a file
        return;
    }
    s.keepPermissions = existing == FsError::None;
    s.RemoveLeftovers();
    s.Create();
}

ReplacingFile::~ReplacingFile() {
    State& s = *state_;
    if (s.open) s.fs.Close(s.file);
    if (!s.committed && !s.temporary.empty()) s.fs.Remove(s.temporary);
}

WriteStatus ReplacingFile::Status() const { return state_->status; }

bool ReplacingFile::Write(std::string_view bytes) {
    State& s = *state_;
    if (s.status != WriteStatus::Ok) return false;
    const FsError error = s.fs.Write(s.file, bytes);
    if (error == FsError::None) return true;
    s.status = SaveFailure(error, SaveStep::Write);
    return false;
}

WriteStatus ReplacingFile::Commit() {
    State& s = *state_;
    if (s.status != WriteStatus::Ok) return s.status;
    FsError error = s.fs.Flush(s.file);
    if (error != FsError::None) return s.status = SaveFailure(error, SaveStep::Write);
    // failing to give back the old bits leaves the file private: narrower, never wider
    if (s.keepPermissions) s.fs.SetPermissions(s.file, s.permissions);
    if (s.unnamed && !s.Name()) return s.status;
    s.open = false;
    error = s.fs.Close(s.file);
    if (error != FsError::None) return s.status = SaveFailure(error, SaveStep::Write);
    error = s.fs.RenameOver(s.temporary, s.target);
    if (error != FsError::None) return s.status = SaveFailure(error, SaveStep::Replace);
    s.committed = true;
    s.fs.FlushFolder(s.folder);  // the rename is done; a folder that cannot be flushed takes it as it is
    return WriteStatus::Ok;
}

void RemoveLeftoverTemporaries(const std::u16string& path) {
    if (path.empty() || path.find(u'\0') != std::u16string::npos) return;
    try {
        FileSystem& fs = CurrentFileSystem();
        std::u16string folder, name;
        SplitPath(fs.ResolveLinks(path), folder, name);
        if (!name.empty()) RemoveLeftoversIn(fs, folder, name);
    } catch (const std::bad_alloc&) {
        // no memory to list the folder: the leftovers wait for a later run
    }
}

bool DiscardFile(const std::u16string& path) {
    if (path.empty() || path.find(u'\0') != std::u16string::npos) return false;
    FileSystem& fs = CurrentFileSystem();
    FilePermissions permissions;
    const FsError kind = fs.PermissionsOf(path, permissions);
    if (kind == FsError::NotFound) return true;
    if (kind != FsError::None) return false;  // a folder or a device is not the file to discard
    if (fs.Remove(path) == FsError::None) return true;
    return fs.Empty(path) == FsError::None;  // a folder that refuses the delete may let it be cut
}

WriteStatus ReplaceFileBytes(const std::u16string& path, std::string_view bytes) {
    ReplacingFile file(path);
    if (file.Status() != WriteStatus::Ok) return file.Status();
    if (!file.Write(bytes)) return file.Status();
    return file.Commit();
}

WriteStatus WriteOutputBytes(const std::u16string& path, std::string_view bytes) {
    if (path.empty() || path.find(u'\0') != std::u16string::npos) return WriteStatus::OpenFailed;
    FileSystem& fs = CurrentFileSystem();
    FileId stream = -1;
    const FsError opened = fs.OpenStream(path, stream);
    if (opened == FsError::NotAFile || opened == FsError::NotFound) return ReplaceFileBytes(path, bytes);
    if (opened != FsError::None) return SaveFailure(opened, SaveStep::Write);
    const FsError written = fs.Write(stream, bytes);
    const FsError closed = fs.Close(stream);
    if (written != FsError::None) return SaveFailure(written, SaveStep::Write);
    return closed == FsError::None ? WriteStatus::Ok : SaveFailure(closed, SaveStep::Write);
}

}  // namespace platform
