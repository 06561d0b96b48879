#include "domain/OutsideChanges.h"

#include <algorithm>
#include <cstdint>

#include "platform/Text.h"

namespace qv {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// What a line is compared as, hashed to 128 bits without making it: for a restriction its
// words in lower case with one space between them (two lines name the same entry when these
// are equal, SameHostsEntry); for a comment the whole line in lower case (the list holds it so,
// and a comment is the same only when equal). A million lines are hashed, sorted and merged
// in one pass each, with no set of nodes to chase through memory. Two different lines share
// a key only when both of its hashes (64 and 32 bits) collide.
struct Key {
    uint64_t first = 0;
    uint64_t rest = 0;  // a second hash (high 32 bits), then the line's index and whether it
                        // is a restriction (low 32 bits): sorted by hash, then by index

    uint32_t Index() const { return static_cast<uint32_t>(rest) >> 1; }
    bool Restriction() const { return (rest & 1) != 0; }
    bool SameAs(const Key& other) const {
        return first == other.first && (rest >> 32) == (other.rest >> 32);
    }
    bool HashBefore(const Key& other) const {
        return first < other.first || (first == other.first && (rest >> 32) < (other.rest >> 32));
    }
    bool operator<(const Key& other) const {
        return first < other.first || (first == other.first && rest < other.rest);
    }
};

class KeyHash {
public:
    void Add(char c) {
        const auto byte = static_cast<unsigned char>(c);
        first = (first ^ byte) * 0x100000001b3ULL;
        second = (second + byte) * 0x9E3779B1U;
    }
    Key Done(uint32_t index, bool restriction) const {
        // A final mix, so that near keys differ in every bit.
        uint64_t a = first ^ (first >> 33);
        a *= 0xff51afd7ed558ccdULL;
        a ^= a >> 33;
        uint32_t b = second ^ (second >> 15);
        return Key{a, (uint64_t{b} << 32) | (uint64_t{index} << 1) | (restriction ? 1U : 0U)};
    }

private:
    uint64_t first = 0xcbf29ce484222325ULL;
    uint32_t second = 0x84222325U;
};

// False for a blank line, which counts for nothing.
bool KeyOf(std::string_view line, uint32_t index, Key& key) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return false;
    }
    KeyHash hash;
    if (line[start] == '#') {
        for (char c : line) {
            hash.Add(ToLowerAscii(c));
        }
        key = hash.Done(index, false);
        return true;
    }
    bool blank = false;
    for (size_t i = start; i < line.size(); ++i) {
        const char c = line[i];
        if (IsBlank(c)) {
            blank = true;
            continue;
        }
        if (blank) {
            hash.Add(' ');
            blank = false;
        }
        hash.Add(ToLowerAscii(c));
    }
    key = hash.Done(index, true);
    return true;
}

template <typename Lines>
std::vector<Key> SortedKeys(const Lines& lines) {
    std::vector<Key> keys;
    keys.reserve(lines.size());
    Key key;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (KeyOf(lines[i], static_cast<uint32_t>(i), key)) {
            keys.push_back(key);
        }
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The first line (by index) of every key of `from` that `other` lacks, marked in `missing`.
// Both are sorted, so the first of a run of equal keys is its first line.
void MarkMissing(const std::vector<Key>& from, const std::vector<Key>& other,
                 std::vector<bool>& missing) {
    size_t j = 0;
    for (size_t i = 0; i < from.size(); ++i) {
        if (i > 0 && from[i].SameAs(from[i - 1])) {
            continue;
        }
        while (j < other.size() && other[j].HashBefore(from[i])) {
            ++j;
        }
        if (j == other.size() || !other[j].SameAs(from[i])) {
            missing[from[i].Index()] = true;
        }
    }
}

}  // namespace

OutsideChanges FindOutsideChanges(const std::vector<std::string>& recorded,
                                  const std::vector<std::string_view>& now) {
    const std::vector<Key> before = SortedKeys(recorded);
    const std::vector<Key> after = SortedKeys(now);
    std::vector<bool> removed(recorded.size(), false);
    std::vector<bool> added(now.size(), false);
    MarkMissing(before, after, removed);
    MarkMissing(after, before, added);

    OutsideChanges changes;
    // Only restrictions are removed; a comment that went is no restriction lost.
    std::vector<bool> restriction(recorded.size(), false);
    for (const Key& key : before) {
        restriction[key.Index()] = key.Restriction();
    }
    for (size_t i = 0; i < recorded.size(); ++i) {
        if (removed[i] && restriction[i]) {
            changes.removed.push_back(recorded[i]);
        }
    }
    for (size_t i = 0; i < now.size(); ++i) {
        if (added[i]) {
            changes.added.emplace_back(now[i]);
        }
    }
    return changes;
}

}  // namespace qv
