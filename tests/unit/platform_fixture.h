// Shared by the platform's unit tests: a fresh headless machine booted in-process with an
// input script, a trace file and a temporary working folder.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "tests/support/run.h"

namespace platformtest {

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The trace lines whose event word is `event`, without their time stamps.
inline std::vector<std::string> Events(const std::string& trace, const std::string& event) {
    std::vector<std::string> found;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(line.find(' ') + 1);
        if (line == event || line.rfind(event + " ", 0) == 0) found.push_back(line);
    }
    return found;
}

// A temporary folder that is the current directory while it lives.
class Folder {
  public:
    Folder() {
        std::string tmpl = kvratest::TempTemplate("kvra-platform");
        path_ = mkdtemp(tmpl.data());
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
        for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec)) {
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        }
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }
    std::string Trace() const { return ReadFile(path_ + "/.trace"); }

  private:
    std::string path_;
    std::filesystem::path old_;
};

// Boots the machine headless in the current folder with `script` as KVRA_KEYS and the
// trace in .trace there.
inline void BootHeadless(const std::string& script, const char* limitMs = nullptr,
                         const char* clock = nullptr) {
    WriteFile(".script", script);
    const std::string cwd = std::filesystem::current_path();
    setenv("KVRA_HOST", "headless", 1);
    setenv("KVRA_KEYS", (cwd + "/.script").c_str(), 1);
    setenv("KVRA_TRACE", (cwd + "/.trace").c_str(), 1);
    unsetenv("KVRA_STATS");
    unsetenv("KVRA_AUDIO");
    if (limitMs)
        setenv("KVRA_LIMIT_MS", limitMs, 1);
    else
        unsetenv("KVRA_LIMIT_MS");
    if (clock)
        setenv("KVRA_CLOCK", clock, 1);
    else
        unsetenv("KVRA_CLOCK");
    pc::Boot(pc::Program::Game);
}

}  // namespace platformtest
