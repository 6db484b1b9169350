// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "tests/support/kvratest.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <stb/stb_image.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "graphics/datafiles.h"

namespace fs = std::filesystem;

namespace kvratest {

// GameDir's constructor takes these bytes as its default config, so a test folder gets a
// SOUNDS.CFG unless the test passes an empty vector. The header repeats the length 14 in its
// declaration and in that default argument, so the three must change together.
const uint8_t kNoSoundConfig[14] = {0x04, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF,
                                    0xFF, 0xFF, 0xFF, 0x44, 0xAC, 0x00, 0x00};

// A TMPDIR that is set but empty counts as unset. With TMPDIR=/var/t and the name "a" the result
// is "/var/t/a-XXXXXX".
std::string TempTemplate(const std::string& name) {
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder && *folder ? folder : "/tmp") + "/" + name + "-XXXXXX";
}

GameDir::GameDir(bool withData, std::vector<uint8_t> config) {
    std::string tmpl = TempTemplate("kvra-test");
    // mkdtemp replaces the six X characters in the string's own buffer, so afterwards tmpl holds
    // the real folder name, which becomes path_.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
    if (withData) {
        for (const DataFile& file : kDataFiles) {
            fs::copy_file(fs::path(KVRA_GAME_DIR) / file.name, fs::path(path_) / file.name);
        }
    }
    if (!config.empty()) Write("SOUNDS.CFG", config);
}

GameDir::~GameDir() {
    RemoveTree(path_);
}

void GameDir::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void GameDir::WriteText(const std::string& name, const std::string& text) const {
    std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<uint8_t> GameDir::Read(const std::string& name) const {
    std::string s = ReadFile(File(name));
    return std::vector<uint8_t>(s.begin(), s.end());
}

bool GameDir::Exists(const std::string& name) const {
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling symbolic link counts as existing.
    // With the error code overload, a lookup that fails gives false instead of throwing.
    return fs::exists(fs::symlink_status(File(name), ec));
}

void GameDir::Remove(const std::string& name) const {
    std::error_code ec;
    // Removing a name that is not there does nothing, as the error code overload does not throw.
    fs::remove(File(name), ec);
}

std::vector<std::string> RunResult::TraceLines() const {
    std::vector<std::string> lines;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        auto space = line.find(' ');
        // "1234 key 97" becomes "key 97"; a line without a space is kept whole.
        lines.push_back(space == std::string::npos ? line : line.substr(space + 1));
    }
    return lines;
}

std::vector<std::string> RunResult::Events(const std::string& event) const {
    return kvratest::Events(trace, event);
}

User UnprivilegedUser() {
    if (geteuid() != 0) return {unsigned(getuid()), unsigned(getgid())};
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) throw std::runtime_error("no user nobody for the unprivileged runs");
    return {unsigned(nobody->pw_uid), unsigned(nobody->pw_gid)};
}

namespace {

// Runs the binary in the folder; `as` is a user to switch to through setpriv.
RunResult RunProgram(const GameDir& dir, const std::string& binary, const std::string& script,
                     const Env& env, const User* as, unsigned limitSeconds) {
    const std::string scriptPath = dir.Path() + "/.script";
    const std::string tracePath = dir.Path() + "/.trace";
    const std::string outPath = dir.Path() + "/.stdout";
    const std::string errPath = dir.Path() + "/.stderr";
    dir.WriteText(".script", script);
    // A second run in the same folder must not hand back the first run's trace if the program ends
    // before writing one.
    std::remove(tracePath.c_str());
    std::string leakSuppressions;
    if (as) {
        dir.WriteText(".trace", "");
        if (chown(tracePath.c_str(), as->uid, as->gid) != 0) {
            throw std::runtime_error("cannot give the trace file to the unprivileged user");
        }
        // The sanitizer build's list of leaks to ignore, where that user can read it.
        const char* options = std::getenv("LSAN_OPTIONS");
        const std::string lsan = options ? options : "";
        const std::size_t at = lsan.find("suppressions=");
        if (at != std::string::npos) {
            // 13 is the length of "suppressions=". For "suppressions=/x:a=1", from is 13 and to is
            // 15, so the file is "/x" and ":a=1" is carried over behind the new path. Without a
            // colon the path runs to the end of the string.
            const std::size_t from = at + 13, to = lsan.find(':', from);
            const std::string file = lsan.substr(from, to == std::string::npos ? to : to - from);
            fs::copy_file(file, dir.File(".lsan.supp"), fs::copy_options::overwrite_existing);
            leakSuppressions = lsan.substr(0, from) + dir.File(".lsan.supp") +
                               (to == std::string::npos ? "" : lsan.substr(to));
        }
    }

    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (chdir(dir.Path().c_str()) != 0) _exit(127);
        setenv("KVRA_HOST", "headless", 1);
        setenv("KVRA_KEYS", scriptPath.c_str(), 1);
        setenv("KVRA_TRACE", tracePath.c_str(), 1);
        // Values inherited from the shell that started the tests would change the run, so these
        // are cleared before the test's own variables are applied.
        unsetenv("KVRA_CLOCK");
        unsetenv("KVRA_AUDIO");
        unsetenv("KVRA_LIMIT_MS");
        unsetenv("BLASTER");
        unsetenv("ULTRASND");
        unsetenv("KVRA_CARDS");
        unsetenv("KVRA_EMS");
        // Coming after the defaults, these entries can replace even KVRA_HOST or KVRA_TRACE; the
        // trace is still read back from .trace in the folder.
        for (const auto& [name, value] : env) {
            if (value.empty()) {
                unsetenv(name.c_str());
            } else {
                setenv(name.c_str(), value.c_str(), 1);
            }
        }
        int in = open("/dev/null", O_RDONLY);
        // The output files are opened before setpriv changes the user, so the program can write to
        // them through the inherited descriptors even where the folder is closed to it.
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // A pending alarm survives exec, and setpriv execs the program in the same process, so the
        // limit covers the program itself.
        alarm(limitSeconds);  // a hung run fails the test instead of the whole suite
        if (as && geteuid() == 0) {
            if (!leakSuppressions.empty()) setenv("LSAN_OPTIONS", leakSuppressions.c_str(), 1);
            const std::string uid = "--reuid=" + std::to_string(as->uid);
            const std::string gid = "--regid=" + std::to_string(as->gid);
            // Clearing the supplementary groups keeps the superuser's group memberships from
            // granting access that the plain user would not have.
            execlp("setpriv", "setpriv", uid.c_str(), gid.c_str(), "--clear-groups", "--",
                   binary.c_str(), static_cast<char*>(nullptr));
        } else {
            execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        }
        // Reached when exec fails. _exit ends the forked copy without running the test program's
        // exit handlers or flushing its copied stdio buffers.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    RunResult result;
    // A run ended by SIGALRM, signal 14, gives 128 + 14 = 142.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    result.trace = ReadFile(tracePath);
    return result;
}

}  // namespace

RunResult Run(const GameDir& dir, const std::string& program, const std::string& script,
              const Env& env, unsigned limitSeconds) {
    return RunProgram(dir, std::string(KVRA_GAME_DIR) + "/" + program, script, env, nullptr,
                      limitSeconds);
}

RunResult RunUnprivileged(const GameDir& dir, const std::string& program, const std::string& script,
                          const Env& env, unsigned limitSeconds) {
    const User user = UnprivilegedUser();
    const std::string binary = dir.File("." + program);
    // Overwriting lets a test make several runs in one folder; "kvra" is copied to ".kvra".
    fs::copy_file(fs::path(KVRA_GAME_DIR) / program, binary, fs::copy_options::overwrite_existing);
    // The user may enter and list the folder; whether it may write there is the test's.
    struct stat st;
    // mkdtemp creates the folder with mode 0700, which becomes 0755 here. Write bits stay as the
    // test set them: 0500 becomes 0555, still read-only.
    if (stat(dir.Path().c_str(), &st) == 0) chmod(dir.Path().c_str(), (st.st_mode & 07777) | 0055);
    return RunProgram(dir, binary, script, env, &user, limitSeconds);
}

std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string s;
    char buf[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The four bytes of buf hold a space, two digits and the terminator. {0x0A, 0xFF} gives
        // "0A FF", and no bytes give an empty string.
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", bytes[i]);
        s += buf;
    }
    return s;
}

std::vector<long> Times(const RunResult& result, const std::string& line) {
    std::vector<long> times;
    std::istringstream in(result.trace);
    std::string text;
    while (std::getline(in, text)) {
        const auto space = text.find(' ');
        if (space != std::string::npos && text.substr(space + 1) == line) {
            // atol stops at the space after the time stamp, so the whole line can be passed.
            times.push_back(std::atol(text.c_str()));
        }
    }
    return times;
}

std::vector<int> KeysRead(const RunResult& result) {
    std::vector<int> keys;
    // The offset 4 skips "key ", so "key 97" yields 97.
    for (const std::string& e : result.Events("key")) keys.push_back(std::atoi(e.c_str() + 4));
    return keys;
}

Shot ReadShot(const std::string& path) {
    Shot shot;
    int channels = 0;
    // Asking for 3 channels makes the decoder convert any picture to packed RGB, the layout
    // Shot::At indexes; channels receives the file's own count.
    uint8_t* data = stbi_load(path.c_str(), &shot.width, &shot.height, &channels, 3);
    // EXPECT_NE records the failure but lets the function go on, so the caller still gets a shot,
    // one whose At gives -1 everywhere if the size stayed 0.
    EXPECT_NE(data, nullptr) << path;
    if (data) {
        shot.rgb.assign(data, data + 3 * shot.width * shot.height);
        stbi_image_free(data);
    }
    return shot;
}

}  // namespace kvratest
