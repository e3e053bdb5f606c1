// Starts a program through the system's shell and collects its exit status and output.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestFiles.h"

namespace testing_support {

struct ProgramRun {
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// A path the build gave as a compile definition, as this test sees it. A cross-built test
// runs under Wine, where the build machine's root folder is the drive Z:.
inline std::filesystem::path BuildPath(const std::string& path) {
#if defined(_WIN32)
    if (!path.empty() && path[0] == '/') {
        std::string dos = "Z:" + path;
        for (char& c : dos) {
            if (c == '/') c = '\\';
        }
        return std::filesystem::path(dos);
    }
#endif
    return std::filesystem::path(path);
}

inline std::string ShellQuote(const std::string& s) {
#if defined(_WIN32)
    return "\"" + s + "\"";  // the tests pass no double quotes
#else
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
#endif
}

// exe as a shell runs it: a cross-built program under the emulator, as ctest runs this test.
inline std::string ProgramCommand(const std::filesystem::path& exe) {
    std::string line;
#if defined(VELKA_RUN_PREFIX)
    line += VELKA_RUN_PREFIX;
#endif
    return line + ShellQuote(exe.string());
}

// Runs exe with args in the folder cwd; its output passes through files in scratch.
inline ProgramRun RunProgram(const std::filesystem::path& exe, const std::vector<std::string>& args,
                             const std::filesystem::path& cwd, const std::filesystem::path& scratch) {
    const std::filesystem::path out = scratch / "stdout.txt";
    const std::filesystem::path err = scratch / "stderr.txt";
    const std::filesystem::path rc = scratch / "status.txt";
    std::string line = ProgramCommand(exe);
    for (const std::string& a : args) {
        line += ' ';
        line += ShellQuote(a);
    }
    line += " >";
    line += ShellQuote(out.string());
    line += " 2>";
    line += ShellQuote(err.string());
    ProgramRun run;
    std::string cmd;
#if defined(_WIN32)
    // cmd.exe drops the outer pair of quotes of the whole line
    cmd += "\"cd /d ";
    cmd += ShellQuote(cwd.string());
    cmd += " && ";
    cmd += line;
    cmd += "\"";
    run.exitCode = std::system(cmd.c_str());
#else
    cmd += "cd ";
    cmd += ShellQuote(cwd.string());
    cmd += " && ";
    cmd += line;
    cmd += "; echo $? >";
    cmd += ShellQuote(rc.string());
    const int shell = std::system(cmd.c_str());  // the shell's own status; the program's is in rc
    (void)shell;
    const std::string status = ReadBytes(rc);
    run.exitCode = status.empty() ? -1 : std::atoi(status.c_str());
#endif
    run.out = ReadBytes(out);
    run.err = ReadBytes(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    std::filesystem::remove(rc);
    return run;
}

// Runs a program's entry, entry(out, err) giving its exit status, in this process, so that what
// the test arranges there (an allocation limit, writers that fail) reaches it; its output passes
// through files in scratch.
template <class Entry>
ProgramRun RunInProcess(const std::filesystem::path& scratch, Entry entry) {
    const std::filesystem::path outPath = scratch / "out.txt";
    const std::filesystem::path errPath = scratch / "err.txt";
    std::FILE* out = std::fopen(outPath.string().c_str(), "wb");
    std::FILE* err = std::fopen(errPath.string().c_str(), "wb");
    ProgramRun run;
    run.exitCode = entry(out, err);
    std::fclose(out);
    std::fclose(err);
    run.out = ReadBytes(outPath);
    run.err = ReadBytes(errPath);
    return run;
}

}  // namespace testing_support
