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

// Turns the text of an input script into a list of commands, and answers questions about those
// commands while they are carried out. Parse cuts the text into lines and words, finds the first
// word in kCommands and hands the line to that row's reader, which checks the arguments and
// appends commands, or returns a message that ends the parse. ParseKey and KeyName translate
// between written keys and character and scan code pairs, in opposite directions. Holds and Fires
// compare a command with the palette and the graphics memory as they are at the call. Nothing but
// constant tables outlives a call, and words are views into the caller's text.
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

// The words are views, good only while the storage behind `text` lives. Just spaces and tabs part
// them, so Parse has to take a carriage return off first.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        // Blanks at the end of the text leave start equal to i. Skipping that case keeps every
        // word non-empty, which lets callers look at word[0] untested.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// The whole word has to be the number: "12x", an empty word and a value too big for long long all
// fail. A number outside low to high also returns false but has been stored in `value`, so use
// `value` only after true.
bool Number(std::string_view word, long long low, long long high, long long& value) {
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size() && value >= low && value <= high;
}

// Milliseconds with up to three decimals, as microseconds.
bool Milliseconds(std::string_view word, uint64_t& micros) {
    // Without a point this is npos, and substr(0, npos) is then the whole word. A point needs
    // digits on both sides: ".5" and "5." are refused.
    const std::size_t point = word.find('.');
    long long whole, fraction = 0;
    if (!Number(word.substr(0, point), 0, 1000000000000LL, whole)) return false;
    if (point != std::string_view::npos) {
        const std::string_view digits = word.substr(point + 1);
        if (digits.empty() || digits.size() > 3 || !Number(digits, 0, 999, fraction)) return false;
        // Scales the decimals to thousandths by how many were written: "12.5" gives 5, 50, 500 and
        // so 12500 microseconds, while "12.05" gives 5, 50 and so 12050.
        for (std::size_t i = digits.size(); i < 3; ++i) fraction *= 10;
    }
    micros = uint64_t(whole) * 1000 + uint64_t(fraction);
    return true;
}

// The words of a command up to a comment.
std::vector<std::string_view> CommandWords(std::string_view text) {
    auto words = Words(text);
    // Starts at 1 so that the command word itself is never cut; Parse deals with lines that begin
    // with #. A # inside a word is kept, as just a word's first character is tested.
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (words[i][0] == '#') {
            words.resize(i);
            break;
        }
    }
    return words;
}

}  // namespace

// Takes `code N`, a single character or a key's name, tried in that order, with a comment allowed
// after it. On false the outputs may be unset, so callers must not use them.
bool ParseKey(std::string_view words, uint8_t& character, uint8_t& scan) {
    auto list = Words(words);
    if (list.size() >= 2 && list[0] == "code") {
        // `key code 65 # comment` and `key code 65` alike.
        if (list.size() > 2 && list[2][0] != '#') return false;
        long long n;
        if (!Number(list[1], 0, 511, n)) return false;
        // Numbers below 256 are characters, and their scan code is looked up: 65 gives character
        // 65 with scan 30. From 256 on they are extended keys, character 0 with the scan code
        // above 256: 315 gives scan 59.
        character = n < 256 ? uint8_t(n) : 0;
        scan = n < 256 ? ScanOfCharacter(uint8_t(n)) : uint8_t(n - 256);
        return true;
    }
    if (list.empty() || (list.size() > 1 && list[1][0] != '#')) return false;
    const std::string_view name = list[0];
    std::size_t pos = 0;
    const uint32_t cp = NextCodePoint(name, pos);
    // The decoder used up the whole word, so it is one character, however many bytes its UTF-8
    // takes. One that code page 437 lacks is refused.
    if (pos == name.size()) {
        const int c = Cp437FromUnicode(cp);
        if (c < 0) return false;
        character = uint8_t(c);
        scan = ScanOfCharacter(character);
        return true;
    }
    for (const NamedKey& key : kNamedKeys) {
        // A view has no terminating NUL, so the lengths are compared first. Without that,
        // strncasecmp over the word's length would take "F1" for "F10" or "En" for "Enter".
        if (name.size() == std::string_view(key.name).size() &&
            strncasecmp(name.data(), key.name, name.size()) == 0) {
            character = key.character;
            scan = key.scan;
            return true;
        }
    }
    return false;
}

// Meant for the two waiting commands: whatever is not UntilDac is read as a pixel test. The
// indices are not checked here; the readers' range tables keep them within the palette and the
// screen.
bool Holds(const Command& c) {
    if (c.op == Op::UntilDac) {
        const uint8_t* entry = DacTable() + 3 * c.index;
        return entry[0] == c.red && entry[1] == c.green && entry[2] == c.blue;
    }
    // Pixels lie row after row, so x 10, y 2 is two full rows plus 10 bytes in.
    return GraphicsMemory()[c.y * kGraphicsWidth + c.x] == c.value;
}

// True when `index` is the rule's own palette entry and all three of its components match now. The
// rule's op is not looked at.
bool Fires(const Command& rule, uint8_t index) {
    const uint8_t* entry = DacTable() + 3 * index;
    return rule.index == index && entry[0] == rule.red && entry[1] == rule.green &&
           entry[2] == rule.blue;
}

// Gives what ParseKey reads back, which is how the run's record writes keystrokes. For an ordinary
// key the name depends on the character alone; its scan code is not written, and ParseKey derives
// one again.
std::string KeyName(uint8_t character, uint8_t scan) {
    for (const NamedKey& key : kNamedKeys) {
        // Extended keys share one character, so just the scan code tells them apart.
        if (key.character == character && (character != kExtendedKey || key.scan == scan)) {
            return key.name;
        }
    }
    // Space is left out because it would vanish as a blank when the line is split; the table has
    // already named it.
    if (character > 32 && character < 127) return std::string(1, char(character));
    // Adding 256 marks an extended key: scan 30 becomes "code 286", which ParseKey turns back into
    // character 0, scan 30.
    return "code " + std::to_string(character == kExtendedKey ? 256 + scan : character);
}

namespace {

// One line of a script as its command's reader sees it.
struct Line {
    std::string_view text;                // the whole line
    std::vector<std::string_view> words;  // its words up to a comment, the command's first
    // Five places, for the longest range table, kColour; `Numbers` does not check its count
    // against this.
    long long n[5] = {};                  // the numbers `Numbers` read

    // The words after the command: from `low` to `high` of them.
    bool Args(std::size_t low, std::size_t high) const {
        // `words` must hold at least the command, or size() - 1 wraps round to a huge number.
        // Parse skips lines without words before it calls a reader.
        return words.size() - 1 >= low && words.size() - 1 <= high;
    }
    // `count` words from `from` on as numbers in their ranges, into n.
    bool Numbers(std::size_t from, std::size_t count, const long long (*ranges)[2]) {
        // Results go into n from 0, whatever `from` is, so a second call overwrites the first
        // one's. The words must exist: check their number before calling.
        for (std::size_t i = 0; i < count; ++i) {
            if (!Number(words[from + i], ranges[i][0], ranges[i][1], n[i])) return false;
        }
        return true;
    }
    // The rest of the line after the word `word` (which is one of the line's).
    std::string_view After(std::string_view word) const {
        // Finds the word's place by pointer difference, which works only for a view into `text`,
        // not for a copy of the word. The blank after the word stays in the result.
        return text.substr(std::size_t(word.data() - text.data()) + word.size());
    }
};

constexpr long long kLongest = 1000000000000LL;  // ms: longer than any run
constexpr long long kMs[][2] = {{0, kLongest}};
// In argument order: palette index, three 6-bit colour components, then the time limit. ReadOnDac
// uses the first four rows.
constexpr long long kColour[][2] = {{0, 255}, {0, 63}, {0, 63}, {0, 63}, {0, kLongest}};
// In argument order: x, y, pixel value, time limit. ReadTap uses the first two rows.
constexpr long long kPixel[][2] = {
    {0, kGraphicsWidth - 1}, {0, kGraphicsHeight - 1}, {0, 255}, {0, kLongest}};

// A command's reader: fills the command (its op, line and text are set) and adds it, or
// what it stands for, to the list; or says what is wrong with it.
using Reader = std::string (*)(Line& line, Command& c, std::vector<Command>& commands);

// The empty string is a reader's sign of success, so readers can end with this call.
std::string Add(Command& c, std::vector<Command>& commands) {
    commands.push_back(c);
    return "";
}

std::string ReadMilliseconds(Line& line, Command& c, std::vector<Command>& commands) {
    if (!line.Args(1, 1) || !line.Numbers(1, 1, kMs)) return "expected milliseconds";
    c.ms = uint64_t(line.n[0]);
    return Add(c, commands);
}

std::string ReadKeyCommand(Line& line, Command& c, std::vector<Command>& commands) {
    // The rest of the line is the key: `key #` is the key #.
    if (!ParseKey(line.After(line.words[0]), c.character, c.scan)) return "unknown key";
    return Add(c, commands);
}

// Works on the raw line, so a # is typed and not taken for a comment, and trailing blanks are
// typed too.
std::string ReadType(Line& line, Command& c, std::vector<Command>& commands) {
    const std::string_view rest = line.After(line.words[0]);
    if (rest.empty()) return "nothing to type";
    // Drops just the one blank that parts the command from its text: `type`, two spaces and "hi"
    // make three key commands, the first a space. Each is a copy of c and so keeps the same line
    // number and text.
    for (char ch : Utf8ToCp437(rest.substr(1))) {
        Command k = c;
        k.character = uint8_t(ch);
        k.scan = ScanOfCharacter(k.character);
        commands.push_back(k);
    }
    return "";
}

std::string ReadUntilDac(Line& line, Command& c, std::vector<Command>& commands) {
    if (!line.Args(4, 5) || !line.Numbers(1, line.words.size() - 1, kColour)) {
        return "expected index, red, green, blue and milliseconds";
    }
    c.index = int(line.n[0]), c.red = int(line.n[1]), c.green = int(line.n[2]);
    c.blue = int(line.n[3]);
    // Six words are the command and five numbers: `until-dac 7 63 0 0 500` waits with a limit of
    // 500 ms, and without the 500 the default applies.
    c.ms = line.words.size() == 6 ? uint64_t(line.n[4]) : kDefaultUntilMs;
    return Add(c, commands);
}

std::string ReadUntilPixel(Line& line, Command& c, std::vector<Command>& commands) {
    if (!line.Args(3, 4) || !line.Numbers(1, line.words.size() - 1, kPixel)) {
        return "expected x, y, value and milliseconds";
    }
    c.x = int(line.n[0]), c.y = int(line.n[1]), c.value = int(line.n[2]);
    // One word fewer than for until-dac, as a pixel has one value where a colour has three.
    c.ms = line.words.size() == 5 ? uint64_t(line.n[3]) : kDefaultUntilMs;
    return Add(c, commands);
}

std::string ReadOnDac(Line& line, Command& c, std::vector<Command>& commands) {
    const auto& words = line.words;
    // Word 5 names the action and word 6 begins its argument. The size test has to come first,
    // since the tests after it index the words directly.
    if (words.size() < 7 || (words[5] != "key" && words[5] != "pad" && words[5] != "tap") ||
        !line.Numbers(1, 4, kColour)) {
        return "expected on-dac INDEX RED GREEN BLUE key KEY (or pad INPUT, tap X Y)";
    }
    c.pad = words[5] == "pad";
    c.tap = words[5] == "tap";
    if (c.tap) {
        // Kept apart from line.n, which still holds the palette index and colour needed below;
        // `Numbers` would overwrite its first two.
        long long place[2];
        if (words.size() != 8 || !Number(words[6], 0, kGraphicsWidth - 1, place[0]) ||
            !Number(words[7], 0, kGraphicsHeight - 1, place[1])) {
            return "expected a place X Y";
        }
        c.x = int(place[0]), c.y = int(place[1]);
    } else if (c.pad) {
        PadInput input;
        if (words.size() != 7 || !PadInputFromName(words[6], input)) return "unknown pad input";
        // Key rules take the rest of the raw line, and ParseKey passes over a comment itself; the
        // pad and tap forms can demand an exact word count because `words` ends before a comment.
        c.input = uint8_t(input);
    } else if (!ParseKey(line.After(words[5]), c.character, c.scan)) {
        return "unknown key";
    }
    c.index = int(line.n[0]), c.red = int(line.n[1]), c.green = int(line.n[2]);
    c.blue = int(line.n[3]);
    return Add(c, commands);
}

std::string ReadNothing(Line& line, Command& c, std::vector<Command>& commands) {
    if (!line.Args(0, 0)) return std::string(line.words[0]) + " takes nothing";
    return Add(c, commands);
}

// Reads the lines the run's record writes: `at 1234.567 3` is 1234567 microseconds and 3 key
// tests. The record leaves out a count of zero, so a missing one must read as 0.
std::string ReadAt(Line& line, Command& c, std::vector<Command>& commands) {
    static constexpr long long kLooks[][2] = {{0, 1000000000}};
    if (!line.Args(1, 2) || !Milliseconds(line.words[1], c.micros) ||
        (line.words.size() == 3 && !line.Numbers(2, 1, kLooks))) {
        return "expected milliseconds (up to three decimals) and key tests";
    }
    c.looks = line.words.size() == 3 ? int(line.n[0]) : 0;
    return Add(c, commands);
}

std::string ReadClock(Line& line, Command& c, std::vector<Command>& commands) {
    // ParseClock needs a C string, and a view does not end in NUL, hence the copy.
    if (!line.Args(1, 1) || !ParseClock(std::string(line.words[1]).c_str(), c.clock)) {
        return "expected HH:MM:SS.CC";
    }
    return Add(c, commands);
}

std::string ReadSignal(Line& line, Command& c, std::vector<Command>& commands) {
    static constexpr std::pair<const char*, int> kSignals[] = {
        {"TERM", SIGTERM}, {"HUP", SIGHUP}, {"INT", SIGINT}};
    for (const auto& [name, number] : kSignals) {
        if (line.Args(1, 1) && line.words[1] == name) c.signal = number;
    }
    // Parse hands over a zeroed command and no signal listed has number 0, so 0 means that no name
    // matched or the word count was wrong.
    if (c.signal == 0) return "expected TERM, HUP or INT";
    return Add(c, commands);
}

std::string ReadPad(Line& line, Command& c, std::vector<Command>& commands) {
    PadInput input;
    if (!line.Args(1, 1) || !PadInputFromName(line.words[1], input)) return "unknown pad input";
    c.input = uint8_t(input);
    return Add(c, commands);
}

std::string ReadTap(Line& line, Command& c, std::vector<Command>& commands) {
    if (!line.Args(2, 2) || !line.Numbers(1, 2, kPixel)) return "expected a place X Y";
    c.x = int(line.n[0]), c.y = int(line.n[1]);
    return Add(c, commands);
}

// A name with a blank in it cannot be given, since it would count as two words.
std::string ReadFileName(Line& line, Command& c, std::vector<Command>& commands) {
    if (!line.Args(1, 1)) return "expected one file name";
    c.file = std::string(line.words[1]);
    return Add(c, commands);
}

// The commands of the language: the word, what it does, and its reader. `type` is a key
// command for each character of its text.
struct CommandForm {
    const char* word;
    Op op;
    Reader read;
};
// Words match in exact case. The run's record writes `key`, `at`, `clock`, `text-hidden` and exit
// commands such as `signal TERM` literally, so renaming one here stops recorded runs from
// replaying.
constexpr CommandForm kCommands[] = {
    {"wait", Op::Wait, &ReadMilliseconds},
    {"stall", Op::Stall, &ReadMilliseconds},
    {"key", Op::Key, &ReadKeyCommand},
    {"type", Op::Key, &ReadType},
    {"until-dac", Op::UntilDac, &ReadUntilDac},
    {"until-pixel", Op::UntilPixel, &ReadUntilPixel},
    {"on-dac", Op::OnDac, &ReadOnDac},
    {"rules-off", Op::RulesOff, &ReadNothing},
    {"close", Op::Close, &ReadNothing},
    {"plug", Op::Plug, &ReadNothing},
    {"unplug", Op::Unplug, &ReadNothing},
    {"text-hidden", Op::TextHidden, &ReadNothing},
    {"at", Op::At, &ReadAt},
    {"clock", Op::Clock, &ReadClock},
    {"signal", Op::Signal, &ReadSignal},
    {"pad", Op::Pad, &ReadPad},
    {"tap", Op::Tap, &ReadTap},
    {"shot", Op::Shot, &ReadFileName},
    {"shot-text", Op::ShotText, &ReadFileName},
};

}  // namespace

// Stops at the first bad line. The list then still holds the commands of the lines before it, so
// use it only after true; `error` is written only on failure.
bool Parse(std::string_view text, std::vector<Command>& commands, std::string& error) {
    commands.clear();
    int lineNumber = 0;
    std::size_t pos = 0;
    // With <= the last line is read whether or not a newline ends it. After a final newline this
    // gives one more, empty line, which is skipped; pos then passes the size and the loop ends.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        Line line;
        line.text = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        // Lines may end in CR LF; a CR left on would become part of the last word and spoil its
        // match.
        if (!line.text.empty() && line.text.back() == '\r') line.text.remove_suffix(1);

        line.words = CommandWords(line.text);
        if (line.words.empty() || line.words[0][0] == '#') continue;
        const std::string_view word = line.words[0];
        const CommandForm* form = nullptr;
        for (const CommandForm& f : kCommands) {
            if (word == f.word) form = &f;
        }
        Command c{};
        c.line = lineNumber;
        // The line from its command word on, without the indent but with any comment.
        c.text = std::string(line.text.substr(std::size_t(word.data() - line.text.data())));
        // The op must be set before the reader runs, because readers put copies of c in the list
        // and later changes would not reach them.
        const std::string why = form ? (c.op = form->op, form->read(line, c, commands))
                                     : std::string("unknown command");
        if (!why.empty()) {
            error =
                "line " + std::to_string(lineNumber) + ": " + why + ": " + std::string(line.text);
            return false;
        }
    }
    return true;
}

}  // namespace pc::script
