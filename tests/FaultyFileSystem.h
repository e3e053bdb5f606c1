// A file system for tests: the system's own operations, with one of them made to fail, a
// limit on path lengths, processes that count as gone, and a record of what was called.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace testing_support {

enum class Op {
    None, ResolveLinks, PermissionsOf, OpenStream, CreateUnnamed, LinkUnnamed, CreateExclusive, SetPermissions,
    Write, Flush, Close, RenameOver, Remove, Empty, FlushFolder, ListFolder,
};

class FaultyFileSystem : public platform::FileSystem {
public:
    Op failing = Op::None;                             // the operation that fails
    platform::FsError error = platform::FsError::Other;  // with this error
    int failAfter = 0;                                 // calls of it that still succeed first
    int failTimes = -1;                                // calls that then fail; -1: all of them
    std::map<Op, platform::FsError> refused;           // more operations that fail at every call
    std::u16string refusedAt;                          // set: they fail only for this path
    bool unnamed = true;                               // false: no unnamed files, as off Linux
    std::size_t longestPath = 0;                       // 0: any; else longer paths are refused
    std::set<unsigned long> gone;                      // process ids that ProcessGone confirms
    bool realProcesses = false;                        // true: the system's answer for the others
    std::vector<Op> calls;                             // every operation, in order

    std::u16string ResolveLinks(const std::u16string& path) override {
        calls.push_back(Op::ResolveLinks);
        return system_.ResolveLinks(path);
    }
    platform::FsError PermissionsOf(const std::u16string& path, platform::FilePermissions& p) override {
        const platform::FsError fault = Fault(Op::PermissionsOf, path);
        return fault != platform::FsError::None ? fault : system_.PermissionsOf(path, p);
    }
    platform::FsError CreateUnnamed(const std::u16string& folder, unsigned mode, platform::FileId& file) override {
        if (!unnamed) {
            calls.push_back(Op::CreateUnnamed);
            return platform::FsError::NotSupported;
        }
        const platform::FsError fault = Fault(Op::CreateUnnamed, folder);
        return fault != platform::FsError::None ? fault : system_.CreateUnnamed(folder, mode, file);
    }
    platform::FsError OpenStream(const std::u16string& path, platform::FileId& file) override {
        const platform::FsError fault = Fault(Op::OpenStream, path);
        return fault != platform::FsError::None ? fault : system_.OpenStream(path, file);
    }
    platform::FsError LinkUnnamed(platform::FileId file, const std::u16string& path) override {
        const platform::FsError fault = Fault(Op::LinkUnnamed, path);
        return fault != platform::FsError::None ? fault : system_.LinkUnnamed(file, path);
    }
    platform::FsError CreateExclusive(const std::u16string& path, unsigned mode, platform::FileId& file) override {
        const platform::FsError fault = Fault(Op::CreateExclusive, path);
        return fault != platform::FsError::None ? fault : system_.CreateExclusive(path, mode, file);
    }
    platform::FsError SetPermissions(platform::FileId file, const platform::FilePermissions& p) override {
        const platform::FsError fault = Fault(Op::SetPermissions);
        return fault != platform::FsError::None ? fault : system_.SetPermissions(file, p);
    }
    platform::FsError Write(platform::FileId file, std::string_view bytes) override {
        const platform::FsError fault = Fault(Op::Write);
        return fault != platform::FsError::None ? fault : system_.Write(file, bytes);
    }
    platform::FsError Flush(platform::FileId file) override {
        const platform::FsError fault = Fault(Op::Flush);
        return fault != platform::FsError::None ? fault : system_.Flush(file);
    }
    platform::FsError Close(platform::FileId file) override {
        const platform::FsError closed = system_.Close(file);  // the file is closed all the same
        const platform::FsError fault = Fault(Op::Close);
        return fault != platform::FsError::None ? fault : closed;
    }
    platform::FsError RenameOver(const std::u16string& from, const std::u16string& to) override {
        platform::FsError fault = Fault(Op::RenameOver, from);
        if (fault == platform::FsError::None && TooLong(to)) fault = platform::FsError::NameTooLong;
        return fault != platform::FsError::None ? fault : system_.RenameOver(from, to);
    }
    platform::FsError Remove(const std::u16string& path) override {
        const platform::FsError fault = Fault(Op::Remove, path);
        return fault != platform::FsError::None ? fault : system_.Remove(path);
    }
    platform::FsError Empty(const std::u16string& path) override {
        const platform::FsError fault = Fault(Op::Empty, path);
        return fault != platform::FsError::None ? fault : system_.Empty(path);
    }
    platform::FsError FlushFolder(const std::u16string& folder) override {
        const platform::FsError fault = Fault(Op::FlushFolder);
        return fault != platform::FsError::None ? fault : system_.FlushFolder(folder);
    }
    void ListFolder(const std::u16string& folder,
                    const std::function<void(std::u16string_view)>& found) override {
        calls.push_back(Op::ListFolder);
        system_.ListFolder(folder, found);
    }
    platform::ProcessMark ThisProcess() override { return system_.ThisProcess(); }
    bool ProcessGone(const platform::ProcessMark& process) override {
        return gone.count(process.id) != 0 || (realProcesses && system_.ProcessGone(process));
    }

    // How often op was called.
    int Count(Op op) const {
        int n = 0;
        for (Op c : calls) n += c == op;
        return n;
    }
    // Where op was first called in calls; -1 when it never was.
    int First(Op op) const {
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (calls[i] == op) return static_cast<int>(i);
        }
        return -1;
    }

private:
    bool TooLong(const std::u16string& path) const { return longestPath != 0 && path.size() > longestPath; }

    // Records the call and tells how it is to fail: NameTooLong for a path beyond the limit,
    // the error of a refused operation, error for failTimes calls of the chosen operation after
// failAfter, otherwise None.
    platform::FsError Fault(Op op, const std::u16string& path = {}) {
        calls.push_back(op);
        if (TooLong(path)) return platform::FsError::NameTooLong;
        if (const auto r = refused.find(op); r != refused.end() && (refusedAt.empty() || path == refusedAt)) {
            return r->second;
        }
        if (op != failing) return platform::FsError::None;
        ++seen_;
        if (seen_ <= failAfter || (failTimes >= 0 && seen_ > failAfter + failTimes)) return platform::FsError::None;
        return error;
    }

    platform::FileSystem& system_ = platform::SystemFileSystem();
    int seen_ = 0;
};

// Puts a file system in place of the system's for the life of the object.
class UsingFileSystem {
public:
    explicit UsingFileSystem(platform::FileSystem& fs) { platform::SetFileSystem(&fs); }
    ~UsingFileSystem() { platform::SetFileSystem(nullptr); }
    UsingFileSystem(const UsingFileSystem&) = delete;
    UsingFileSystem& operator=(const UsingFileSystem&) = delete;
};

}  // namespace testing_support
