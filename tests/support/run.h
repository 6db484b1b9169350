// Scenario test support: a fresh game folder in a temporary directory, and a run of the real
// kvra or setup binary in it on the headless backend with an input script.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kvratest {

extern const uint8_t kNoSoundConfig[14];
extern const char* const kDataFiles[13];

// A temporary game folder, removed again at the end of the test.
class GameDir {
  public:
    // withData: copy the 13 generated data files; config: SOUNDS.CFG bytes (empty: none).
    explicit GameDir(bool withData = true,
                     std::vector<uint8_t> config = std::vector<uint8_t>(kNoSoundConfig,
                                                                        kNoSoundConfig + 14));
    ~GameDir();
    GameDir(const GameDir&) = delete;
    GameDir& operator=(const GameDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    void WriteText(const std::string& name, const std::string& text) const;
    std::vector<uint8_t> Read(const std::string& name) const;
    bool Exists(const std::string& name) const;
    void Remove(const std::string& name) const;

  private:
    std::string path_;
};

struct RunResult {
    int exitCode = -1;  // the exit status, or 128 + signal
    std::string out;    // standard output, as bytes
    std::string err;    // standard error
    std::string trace;  // KVRA_TRACE contents
    // The trace lines whose event word is `event`, without their time stamps.
    std::vector<std::string> Events(const std::string& event) const;
    // All trace lines without their time stamps.
    std::vector<std::string> TraceLines() const;
};

using Env = std::vector<std::pair<std::string, std::string>>;

// Runs build/game/<program> in the folder with KVRA_HOST=headless, the script as KVRA_KEYS
// and a trace file; `env` adds or overrides variables (a value of "" unsets one).
RunResult Run(const GameDir& dir, const std::string& program, const std::string& script,
              const Env& env = {});

std::string Hex(const std::vector<uint8_t>& bytes);

}  // namespace kvratest
