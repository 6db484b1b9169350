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

// A template for mkstemp or mkdtemp: NAME-XXXXXX in the temporary folder (TMPDIR, else /tmp).
std::string TempTemplate(const std::string& name);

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
// The same run as a user without privileges, so that file permissions hold (the superuser
// reads and writes everything): as root, the folder is given to the user "nobody" and the
// program runs as that user from a copy outside the build folder.
RunResult RunUnprivileged(const GameDir& dir, const std::string& program, const std::string& script,
                          const Env& env = {});

std::string Hex(const std::vector<uint8_t>& bytes);

// The virtual times (ms) of the trace lines that read exactly "event args".
std::vector<long> Times(const RunResult& result, const std::string& line);
// The key codes the program read, in order.
std::vector<int> KeysRead(const RunResult& result);

// A screenshot the headless host wrote (`shot FILE.png`).
struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // The 8-bit colour of pixel (x, y) as 0xRRGGBB; -1 outside the picture.
    long At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return -1;
        const uint8_t* p = &rgb[std::size_t(3 * (y * width + x))];
        return long(p[0]) << 16 | long(p[1]) << 8 | p[2];
    }
};
// Reads a screenshot; an unreadable file fails the test and gives an empty shot.
Shot ReadShot(const std::string& path);
// A 6-bit DAC colour as a screenshot shows it.
inline long Rgb(int r, int g, int b) {
    auto up = [](int c) { return long((c << 2) | (c >> 4)); };
    return up(r) << 16 | up(g) << 8 | up(b);
}

// The menu: each item's first palette entry, which holds (0, 0, 63) while it is highlighted.
constexpr int kItemGroup[8] = {0, 16, 40, 24, 36, 20, 28, 32};
// The menu takes keys once item 1 is highlighted.
const std::string kMenuReady = "until-dac 16 0 0 63 30000\nwait 200\n";
// Waits up to `ms` for item `item` to be highlighted.
inline std::string Highlighted(int item, int ms = 1000) {
    return "until-dac " + std::to_string(kItemGroup[item]) + " 0 0 63 " + std::to_string(ms) + "\n";
}

}  // namespace kvratest
