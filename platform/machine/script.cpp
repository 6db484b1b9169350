// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/machine/script.h"

#include <strings.h>

#include <charconv>
#include <csignal>

#include "platform/machine/backend.h"
#include "platform/machine/cp437.h"
#include "platform/machine/pad.h"
#include "platform/machine/scancodes.h"
#include "platform/pc.h"

namespace pc::script {

namespace {

struct NamedKey {
    const char* name;
    uint8_t character, scan;
};

// DOS codes of the named keys: ordinary keys with their character, extended ones with 0
// and the scan code the BIOS reports.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", kKeyEnter, kScanEnter},    {"Esc", kKeyEsc, kScanEsc},
    {"Space", kKeySpace, kScanSpace},    {"Backspace", kKeyBackspace, kScanBackspace},
    {"Tab", kKeyTab, kScanTab},          {"Up", kExtendedKey, kScanUp},
    {"Down", kExtendedKey, kScanDown},   {"Left", kExtendedKey, kScanLeft},
    {"Right", kExtendedKey, kScanRight}, {"Home", kExtendedKey, kScanHome},
    {"End", kExtendedKey, kScanEnd},     {"PgUp", kExtendedKey, kScanPgUp},
    {"PgDn", kExtendedKey, kScanPgDn},   {"Ins", kExtendedKey, kScanIns},
    {"Del", kExtendedKey, kScanDel},     {"F1", kExtendedKey, kScanF1},
    {"F2", kExtendedKey, kScanF1 + 1},   {"F3", kExtendedKey, kScanF1 + 2},
    {"F4", kExtendedKey, kScanF1 + 3},   {"F5", kExtendedKey, kScanF1 + 4},
    {"F6", kExtendedKey, kScanF1 + 5},   {"F7", kExtendedKey, kScanF1 + 6},
    {"F8", kExtendedKey, kScanF1 + 7},   {"F9", kExtendedKey, kScanF1 + 8},
    {"F10", kExtendedKey, kScanF10},     {"F11", kExtendedKey, kScanF11},
    {"F12", kExtendedKey, kScanF12},
};

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

bool Number(std::string_view word, long long low, long long high, long long& value) {
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size() && value >= low && value <= high;
}

// Milliseconds with up to three decimals, as microseconds.
bool Milliseconds(std::string_view word, uint64_t& micros) {
    const std::size_t point = word.find('.');
    long long whole, fraction = 0;
    if (!Number(word.substr(0, point), 0, 1000000000000LL, whole)) return false;
    if (point != std::string_view::npos) {
        const std::string_view digits = word.substr(point + 1);
        if (digits.empty() || digits.size() > 3 || !Number(digits, 0, 999, fraction)) return false;
        for (std::size_t i = digits.size(); i < 3; ++i) fraction *= 10;
    }
    micros = uint64_t(whole) * 1000 + uint64_t(fraction);
    return true;
}

// The words of a command up to a comment.
std::vector<std::string_view> CommandWords(std::string_view text) {
    auto words = Words(text);
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (words[i][0] == '#') {
            words.resize(i);
            break;
        }
    }
    return words;
}

}  // namespace

bool ParseKey(std::string_view words, uint8_t& character, uint8_t& scan) {
    auto list = Words(words);
    if (list.size() >= 2 && list[0] == "code") {
        // `key code 65 # comment` and `key code 65` alike.
        if (list.size() > 2 && list[2][0] != '#') return false;
        long long n;
        if (!Number(list[1], 0, 511, n)) return false;
        character = n < 256 ? uint8_t(n) : 0;
        scan = n < 256 ? ScanOfCharacter(uint8_t(n)) : uint8_t(n - 256);
        return true;
    }
    if (list.empty() || (list.size() > 1 && list[1][0] != '#')) return false;
    const std::string_view name = list[0];
    std::size_t pos = 0;
    const uint32_t cp = NextCodePoint(name, pos);
    if (pos == name.size()) {
        const int c = Cp437FromUnicode(cp);
        if (c < 0) return false;
        character = uint8_t(c);
        scan = ScanOfCharacter(character);
        return true;
    }
    for (const NamedKey& key : kNamedKeys) {
        if (name.size() == std::string_view(key.name).size() &&
            strncasecmp(name.data(), key.name, name.size()) == 0) {
            character = key.character;
            scan = key.scan;
            return true;
        }
    }
    return false;
}

bool Holds(const Command& c) {
    if (c.op == Op::UntilDac) {
        const uint8_t* entry = DacTable() + 3 * c.index;
        return entry[0] == c.red && entry[1] == c.green && entry[2] == c.blue;
    }
    return GraphicsMemory()[c.y * 320 + c.x] == c.value;
}

bool Fires(const Command& rule, uint8_t index) {
    const uint8_t* entry = DacTable() + 3 * index;
    return rule.index == index && entry[0] == rule.red && entry[1] == rule.green &&
           entry[2] == rule.blue;
}

std::string KeyName(uint8_t character, uint8_t scan) {
    for (const NamedKey& key : kNamedKeys) {
        if (key.character == character && (character != kExtendedKey || key.scan == scan)) {
            return key.name;
        }
    }
    if (character > 32 && character < 127) return std::string(1, char(character));
    return "code " + std::to_string(character == kExtendedKey ? 256 + scan : character);
}

bool Parse(std::string_view text, std::vector<Command>& commands, std::string& error) {
    commands.clear();
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        const auto words = CommandWords(line);
        if (words.empty() || words[0][0] == '#') continue;
        const std::string_view op = words[0];
        Command c{};
        c.line = lineNumber;
        c.text = std::string(line.substr(line.find(op)));
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNumber) + ": " + why + ": " + std::string(line);
            return false;
        };
        auto args = [&](std::size_t low, std::size_t high) {
            return words.size() - 1 >= low && words.size() - 1 <= high;
        };
        long long n[5] = {};
        auto numbers = [&](std::size_t from, std::size_t count, const long long(*ranges)[2]) {
            for (std::size_t i = 0; i < count; ++i) {
                if (!Number(words[from + i], ranges[i][0], ranges[i][1], n[i])) return false;
            }
            return true;
        };
        static constexpr long long kMs[][2] = {{0, 1000000000000LL}};
        static constexpr long long kColour[][2] = {
            {0, 255}, {0, 63}, {0, 63}, {0, 63}, {0, 1000000000000LL}};
        static constexpr long long kPixel[][2] = {
            {0, 319}, {0, 199}, {0, 255}, {0, 1000000000000LL}};

        if (op == "wait" || op == "stall") {
            if (!args(1, 1) || !numbers(1, 1, kMs)) return fail("expected milliseconds");
            c.op = op == "wait" ? Op::Wait : Op::Stall;
            c.ms = uint64_t(n[0]);
            commands.push_back(c);
        } else if (op == "key") {
            // The rest of the line is the key: `key #` is the key #.
            const std::string_view rest = line.substr(line.find(op) + 3);
            if (!ParseKey(rest, c.character, c.scan)) return fail("unknown key");
            c.op = Op::Key;
            commands.push_back(c);
        } else if (op == "type") {
            const std::size_t start = line.find(op) + 4;
            if (start >= line.size()) return fail("nothing to type");
            for (char ch : Utf8ToCp437(line.substr(start + 1))) {
                Command k = c;
                k.op = Op::Key;
                k.character = uint8_t(ch);
                k.scan = ScanOfCharacter(k.character);
                commands.push_back(k);
            }
        } else if (op == "until-dac") {
            if (!args(4, 5) || !numbers(1, words.size() - 1, kColour)) {
                return fail("expected index, red, green, blue and milliseconds");
            }
            c.op = Op::UntilDac;
            c.index = int(n[0]), c.red = int(n[1]), c.green = int(n[2]), c.blue = int(n[3]);
            c.ms = words.size() == 6 ? uint64_t(n[4]) : kDefaultUntilMs;
            commands.push_back(c);
        } else if (op == "until-pixel") {
            if (!args(3, 4) || !numbers(1, words.size() - 1, kPixel)) {
                return fail("expected x, y, value and milliseconds");
            }
            c.op = Op::UntilPixel;
            c.x = int(n[0]), c.y = int(n[1]), c.value = int(n[2]);
            c.ms = words.size() == 5 ? uint64_t(n[3]) : kDefaultUntilMs;
            commands.push_back(c);
        } else if (op == "on-dac") {
            if (words.size() < 7 || (words[5] != "key" && words[5] != "pad") ||
                !numbers(1, 4, kColour)) {
                return fail("expected on-dac INDEX RED GREEN BLUE key KEY (or pad INPUT)");
            }
            const std::string_view rest =
                line.substr(std::size_t(words[5].data() - line.data()) + 3);
            c.pad = words[5] == "pad";
            if (c.pad) {
                PadInput input;
                if (words.size() != 7 || !PadInputFromName(words[6], input)) {
                    return fail("unknown pad input");
                }
                c.input = uint8_t(input);
            } else if (!ParseKey(rest, c.character, c.scan)) {
                return fail("unknown key");
            }
            c.op = Op::OnDac;
            c.index = int(n[0]), c.red = int(n[1]), c.green = int(n[2]), c.blue = int(n[3]);
            commands.push_back(c);
        } else if (op == "rules-off" || op == "close" || op == "plug" || op == "unplug" ||
                   op == "text-hidden") {
            if (!args(0, 0)) return fail(std::string(op) + " takes nothing");
            c.op = op == "rules-off" ? Op::RulesOff
                   : op == "close"   ? Op::Close
                   : op == "plug"    ? Op::Plug
                   : op == "unplug"  ? Op::Unplug
                                     : Op::TextHidden;
            commands.push_back(c);
        } else if (op == "at") {
            static constexpr long long kLooks[][2] = {{0, 1000000000}};
            if (!args(1, 2) || !Milliseconds(words[1], c.micros) ||
                (words.size() == 3 && !numbers(2, 1, kLooks))) {
                return fail("expected milliseconds (up to three decimals) and key tests");
            }
            c.looks = words.size() == 3 ? int(n[0]) : 0;
            c.op = Op::At;
            commands.push_back(c);
        } else if (op == "clock") {
            if (!args(1, 1) || !ParseClock(std::string(words[1]).c_str(), c.clock)) {
                return fail("expected HH:MM:SS.CC");
            }
            c.op = Op::Clock;
            commands.push_back(c);
        } else if (op == "signal") {
            static constexpr std::pair<const char*, int> kSignals[] = {
                {"TERM", SIGTERM}, {"HUP", SIGHUP}, {"INT", SIGINT}};
            for (const auto& [name, number] : kSignals) {
                if (args(1, 1) && words[1] == name) c.signal = number;
            }
            if (c.signal == 0) return fail("expected TERM, HUP or INT");
            c.op = Op::Signal;
            commands.push_back(c);
        } else if (op == "pad") {
            PadInput input;
            if (!args(1, 1) || !PadInputFromName(words[1], input)) {
                return fail("unknown pad input");
            }
            c.op = Op::Pad;
            c.input = uint8_t(input);
            commands.push_back(c);
        } else if (op == "shot" || op == "shot-text") {
            if (!args(1, 1)) return fail("expected one file name");
            c.op = op == "shot" ? Op::Shot : Op::ShotText;
            c.file = std::string(words[1]);
            commands.push_back(c);
        } else {
            return fail("unknown command");
        }
    }
    return true;
}

}  // namespace pc::script
