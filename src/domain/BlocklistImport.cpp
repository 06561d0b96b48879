#include "domain/BlocklistImport.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "domain/HostNameInput.h"
#include "domain/HostsLine.h"
#include "domain/SiteForms.h"
#include "platform/HostNames.h"
#include "platform/Text.h"
#include "platform/Threads.h"

namespace qv {
namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "a line's words are read with its first byte lowest");

// Eight bytes of a line at a time ("words"), as the lines are lowered, checked and hashed:
// each test below leaves 0x80 in the bytes it finds, nothing in the others.
constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighs = 0x8080808080808080ULL;

uint64_t LoadWord(const char* at) {
    uint64_t word;
    std::memcpy(&word, at, 8);
    return word;
}

// The last `size` (1 to 7) bytes of a line of `whole` bytes, at `at`, the rest of the word
// zero: read as the word that ends with them where the line is that long (no bytes stored one
// by one for the processor to wait on), or put together byte by byte in a register.
uint64_t LoadTail(const char* at, size_t size, size_t whole) {
    if (whole >= 8) {
        return LoadWord(at + size - 8) >> (8 * (8 - size));
    }
    uint64_t word = 0;
    for (size_t i = 0; i < size; ++i) {
        word |= uint64_t{static_cast<unsigned char>(at[i])} << (8 * i);
    }
    return word;
}

// Stores the last `size` bytes of `word` (its low ones) at `out`, one by one.
void StoreTail(char* out, uint64_t word, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        out[i] = static_cast<char>(word >> (8 * i));
    }
}

// The bytes of the word past its first `size` ones.
uint64_t PastFirst(size_t size) {
    return ~uint64_t{0} << (8 * size);
}

// The bytes equal to `byte`.
uint64_t BytesEqual(uint64_t word, unsigned char byte) {
    const uint64_t x = word ^ (kOnes * byte);
    return ~(((x & ~kHighs) + ~kHighs) | x) & kHighs;
}

// The bytes from `low` to `high` (all under 0x80), of a word with no byte from 0x80 on.
uint64_t BytesFromTo(uint64_t seven, unsigned char low, unsigned char high) {
    return (seven + kOnes * (0x80 - low)) & ~(seven + kOnes * (0x7F - high)) & kHighs;
}

// The word with its capitals in lower case (bytes from 0x80 on as they are).
uint64_t LowerWord(uint64_t word) {
    const uint64_t capitals = BytesFromTo(word & ~kHighs, 'A', 'Z') & ~word;
    return word | (capitals >> 2);
}

// 64 bits on every platform (std::hash is 32 on a 32-bit one). One multiply per word, and a
// final mix so that every bit reaches both the bucket (the high bits) and the tag (the low).
class LineHash {
public:
    explicit LineHash(size_t size) : state(size * kMix) {}
    void Word(uint64_t word) {
        state = (state ^ word) * kMix;
        state ^= state >> 32;
    }
    // The last bytes, the rest of the word zero.
    void Tail(uint64_t word) { state = (state ^ word) * kMix; }
    uint64_t Done() const {
        uint64_t mixed = state;
        mixed ^= mixed >> 33;
        mixed *= 0xff51afd7ed558ccdULL;
        mixed ^= mixed >> 33;
        return mixed;
    }

private:
    static constexpr uint64_t kMix = 0x9E3779B97F4A7C15ULL;
    uint64_t state;
};

uint64_t HashLine(const char* data, size_t size) {
    const size_t whole = size;
    LineHash hash(size);
    for (; size >= 8; data += 8, size -= 8) {
        hash.Word(LoadWord(data));
    }
    if (size > 0) {
        hash.Tail(LoadTail(data, size, whole));
    }
    return hash.Done();
}

// Lowers `text` into `out` (room for its size) a word at a time, hashing the lowered words:
// each word goes through `take(word, again)`, which looks at it and gives it back lowered.
// The last bytes are read as the word that ends with the text (`again`: its first bytes were
// taken already, and each pair of neighbours in it was too, or is new there), or, in a text
// shorter than a word, with letters past its end, where there is nothing to find.
template <typename Take>
void LowerByWords(std::string_view text, char* out, LineHash& hash, Take&& take) {
    const size_t size = text.size();
    size_t at = 0;
    for (; size - at >= 8; at += 8) {
        const uint64_t lowered = take(LoadWord(text.data() + at), false);
        std::memcpy(out + at, &lowered, 8);
        hash.Word(lowered);
    }
    const size_t rest = size - at;
    if (rest > 0 && size >= 8) {
        const uint64_t lowered = take(LoadWord(text.data() + size - 8), true);
        std::memcpy(out + size - 8, &lowered, 8);
        hash.Tail(lowered >> (8 * (8 - rest)));
    } else if (rest > 0) {
        const uint64_t past = PastFirst(rest);
        const uint64_t lowered =
            take(LoadTail(text.data(), rest, size) | (kOnes * 'a' & past), false) & ~past;
        StoreTail(out, lowered, rest);
        hash.Tail(lowered);
    }
}

// A name that is already bare (letters, digits, hyphens, underscores and dots, no blanks)
// needs no cutting as a URL; it is checked against the host-name rules as it is lowered into
// `out` (room for its size) and hashed, a word at a time.
enum class PlainName { No, Valid, Invalid };
PlainName LowerPlainName(std::string_view host, char* out, LineHash& hash) {
    const size_t size = host.size();
    uint64_t notPlain = 0;
    uint64_t emptyLabel = 0;
    uint64_t dotBefore = kHighs;  // the name's start counts as a dot: no label may be empty
    LowerByWords(host, out, hash, [&](uint64_t word, bool again) {
        const uint64_t seven = word & ~kHighs;
        const uint64_t dots = BytesEqual(word, '.');
        const uint64_t plain = BytesFromTo(seven | (kOnes * 0x20), 'a', 'z') |
                               BytesFromTo(seven, '0', '9') | BytesFromTo(seven, '-', '.') |
                               BytesEqual(word, '_');
        notPlain |= ~plain | word;
        emptyLabel |= dots & ((dots << 8) | ((again ? 0 : dotBefore) >> 56));
        dotBefore = dots;
        return LowerWord(word);
    });
    if ((notPlain & kHighs) != 0) {
        return PlainName::No;
    }
    // The last label may not be empty either (a trailing dot was taken off before).
    bool valid = emptyLabel == 0 && size != 0 && size <= 253 && host.back() != '.';
    if (valid && size > 63) {
        size_t label = 0;
        for (char c : host) {
            label = c == '.' ? 0 : label + 1;
            valid &= label <= 63;
        }
    }
    return valid ? PlainName::Valid : PlainName::Invalid;
}

// Only a name whose last label is all digits can be an IPv4 address; an IPv6 one holds ':'
// and is no host name.
bool MayBeAnAddress(std::string_view name) {
    if (name.empty() || name.back() < '0' || name.back() > '9') {
        return false;
    }
    size_t dot = name.rfind('.');
    std::string_view last = dot == std::string_view::npos ? name : name.substr(dot + 1);
    for (char c : last) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace

ImportPart::ImportPart(const BlocklistImport& import) : import(import) {}

char* ImportPart::StartLine(size_t size) {
    uint32_t offset = 0;
    char* at = full ? nullptr : bytes.Append(BlocklistImport::kHead + size, offset);
    if (at == nullptr) {
        full = true;  // the block's offsets are 32 bits: a list that large no window shows
        return nullptr;
    }
    const auto length = static_cast<uint32_t>(size);
    std::memcpy(at, &length, 4);
    filed.push_back(Filed{0, 0, offset});
    return at + BlocklistImport::kHead;
}

void ImportPart::EndLine(bool fromList, bool lastOfName) {
    const char* head = bytes.At(filed.back().offset);
    uint32_t length;
    std::memcpy(&length, head, 4);
    EndLine(fromList, lastOfName, HashLine(head + BlocklistImport::kHead, length));
}

void ImportPart::EndLine(bool fromList, bool lastOfName, uint64_t hash) {
    Filed& line = filed.back();
    line.hashLow = (static_cast<uint32_t>(hash) & ~kMarks) | kEnded |
                   (!fromList && lastOfName ? kLastOfName : 0);
    line.hashHigh = static_cast<uint32_t>(hash >> 32);
    // The lines of the finest buckets are counted once there are enough for buckets at all.
    if (!fineCounts.empty()) {
        ++fineCounts[hash >> (64 - kFineBits)];
    } else if (filed.size() >= BlocklistImport::kOneBucket) {
        fineCounts.assign(size_t{1} << kFineBits, 0);
        for (const Filed& ended : filed) {
            ++fineCounts[ended.Hash() >> (64 - kFineBits)];
        }
    }
}

void ImportPart::DropLine() {
    if (filed.back().Ended() && !fineCounts.empty()) {
        --fineCounts[filed.back().Hash() >> (64 - kFineBits)];
    }
    bytes.TrimTo(filed.back().offset);
    filed.pop_back();
}

void ImportPart::ExpectSource(uint64_t size) {
    // A blocklist line is rarely shorter than 24 bytes. Past a few hundred megabytes the
    // index grows as it goes: no address space is taken for a size that may be wrong.
    const size_t kLargest = size_t{256} << 20;
    const size_t expected = size > kLargest ? kLargest : static_cast<size_t>(size);
    filed.reserve(filed.size() + expected / 24);
    // The names take fewer bytes than their lines, address and line ends gone: the block is
    // taken here too, by the thread that made the part (another thread's memory would be
    // handed back and taken again with every window).
    bytes.Reserve(expected);
}

const ImportPart& BlocklistImport::PartOf(uint32_t index, uint32_t& local) const {
    // The last part that starts at or before the line (parts may be empty).
    const size_t part = static_cast<size_t>(
        std::upper_bound(partStarts.begin(), partStarts.end(), index) - partStarts.begin() - 1);
    local = index - partStarts[part];
    return *parts[part];
}

bool BlocklistImport::SameLine(uint32_t a, uint32_t b) const {
    uint32_t localA;
    uint32_t localB;
    const ImportPart& partA = PartOf(a, localA);
    const ImportPart& partB = PartOf(b, localB);
    const ImportPart::Filed& lineA = partA.filed[localA];
    const ImportPart::Filed& lineB = partB.filed[localB];
    if (lineA.Hash() != lineB.Hash()) {
        return false;
    }
    const char* headA = partA.bytes.At(lineA.offset);
    const char* headB = partB.bytes.At(lineB.offset);
    uint32_t lengthA;
    uint32_t lengthB;
    std::memcpy(&lengthA, headA, 4);
    std::memcpy(&lengthB, headB, 4);
    return lengthA == lengthB && std::memcmp(headA + kHead, headB + kHead, lengthA) == 0;
}

void BlocklistImport::Settle() {
    using Filed = ImportPart::Filed;
    constexpr unsigned kFineBits = ImportPart::kFineBits;
    size_t total = 0;
    partStarts.assign(parts.size(), 0);
    for (size_t p = 0; p < parts.size(); ++p) {
        partStarts[p] = static_cast<uint32_t>(total);
        total += parts[p]->filed.size();
    }
    if (settled == total) {
        return;
    }
    settled = total;
    // A listed line that no made line can equal stays out of the buckets. A filter of the
    // made lines' hashes tells most of them: two bits of one 64-bit word for each made line,
    // a word for every four of them, so that about one listed line in 50 passes by chance.
    // Two threads, for many lines: each fills a filter from half the made lines, and the
    // listed lines that pass are picked out of a list part each.
    std::vector<uint64_t> filter;
    uint64_t wordMask = 0;
    auto filterBits = [](uint64_t hash) {
        return (uint64_t{1} << ((hash >> 32) & 63)) | (uint64_t{1} << ((hash >> 38) & 63));
    };
    auto mayBeMade = [&](uint64_t hash) {
        const uint64_t bits = filterBits(hash);
        return (filter[(hash >> 2) & wordMask] & bits) == bits;
    };
    std::vector<std::vector<uint32_t>> passed(listedParts);  // per list part, its own indices
    if (listedLines != 0) {
        const uint64_t made = total - listedLines;
        size_t words = 64;
        while (words < made / 8) {
            words *= 2;
        }
        wordMask = words - 1;
        auto fill = [&](std::vector<uint64_t>& into, size_t from, size_t to) {
            into.assign(words, 0);
            for (size_t p = from; p < to; ++p) {
                for (const Filed& line : parts[p]->filed) {
                    const uint64_t hash = line.Hash();
                    into[(hash >> 2) & wordMask] |= filterBits(hash);
                }
            }
        };
        auto pick = [&](size_t p) {
            const std::vector<Filed>& filed = parts[p]->filed;
            for (size_t i = 0; i < filed.size(); ++i) {
                const uint64_t hash = filed[i].Hash();
                if (mayBeMade(hash)) {
                    passed[p].push_back(static_cast<uint32_t>(i));
                }
            }
        };
        if (total >= twoThreadsFrom) {
            size_t middle = listedParts;
            while (middle < parts.size() && partStarts[middle] - listedLines < made / 2) {
                ++middle;
            }
            std::vector<uint64_t> second;
            RunBeside([&] { fill(second, middle, parts.size()); },
                      [&] { fill(filter, listedParts, middle); });
            for (size_t w = 0; w < words; ++w) {
                filter[w] |= second[w];
            }
        } else {
            fill(filter, listedParts, parts.size());
        }
        if (listedParts == 2 && listedLines >= twoThreadsFrom) {
            RunBeside([&] { pick(1); }, [&] { pick(0); });
        } else {
            for (size_t p = 0; p < listedParts; ++p) {
                pick(p);
            }
        }
    }
    // The lines to sort: the listed ones that passed, and every made one.
    size_t sorted = 0;
    for (size_t p = 0; p < parts.size(); ++p) {
        sorted += p < listedParts ? passed[p].size() : parts[p]->filed.size();
    }
    // Buckets of some 4,000 lines: each one's table stays in the cache. A coarser bucket is a
    // run of the finest ones.
    unsigned bits = 0;
    while (bits < kFineBits && (sorted >> bits) >= 2 * kOneBucket) {
        ++bits;
    }
    const size_t buckets = size_t{1} << bits;
    const unsigned shift = 64 - kFineBits;
    auto bucketOf = [&](uint64_t hash) { return (hash >> shift) >> (kFineBits - bits); };
    // How many lines each part sorts into each bucket: from the finest buckets' counts kept as
    // a large part was filed, or counted here.
    std::vector<uint32_t> partCounts(parts.size() * buckets, 0);
    for (size_t p = 0; p < parts.size(); ++p) {
        uint32_t* counts = &partCounts[p * buckets];
        const std::vector<Filed>& filed = parts[p]->filed;
        const std::vector<uint32_t>& fine = parts[p]->fineCounts;
        if (p < listedParts) {
            for (uint32_t i : passed[p]) {
                ++counts[bucketOf(filed[i].Hash())];
            }
        } else if (!fine.empty()) {
            for (size_t f = 0; f < fine.size(); ++f) {
                counts[f >> (kFineBits - bits)] += fine[f];
            }
        } else {
            for (const Filed& line : filed) {
                ++counts[bucketOf(line.Hash())];
            }
        }
    }
    std::vector<uint32_t> starts(buckets + 1, 0);
    for (size_t p = 0; p < parts.size(); ++p) {
        for (size_t b = 0; b < buckets; ++b) {
            starts[b + 1] += partCounts[p * buckets + b];
        }
    }
    for (size_t b = 0; b < buckets; ++b) {
        starts[b + 1] += starts[b];
    }
    // Each bucket holds its lines in the order they came: the hash's low half as a tag (never
    // 0), and the line's index over all parts. Each part's lines go to their own place in
    // each bucket, after those of the parts before it, so two threads can sort parts apart.
    struct Entry {
        uint32_t tag;
        uint32_t index;
    };
    const std::unique_ptr<Entry[]> order(new Entry[sorted]);
    std::vector<uint32_t> next(parts.size() * buckets);
    {
        std::vector<uint32_t> at(starts.begin(), starts.end() - 1);
        for (size_t p = 0; p < parts.size(); ++p) {
            uint32_t* partNext = &next[p * buckets];
            for (size_t b = 0; b < buckets; ++b) {
                partNext[b] = at[b];
            }
            for (size_t b = 0; b < buckets; ++b) {
                at[b] += partCounts[p * buckets + b];
            }
        }
    }
    auto sortParts = [&](size_t from, size_t to) {
        for (size_t p = from; p < to; ++p) {
            uint32_t* partNext = &next[p * buckets];
            const std::vector<Filed>& filed = parts[p]->filed;
            const uint32_t first = partStarts[p];
            auto sortLine = [&](uint32_t i) {
                const uint64_t hash = filed[i].Hash();
                order[partNext[bucketOf(hash)]++] =
                    Entry{static_cast<uint32_t>(hash) | 1U, first + i};
            };
            if (p < listedParts) {
                for (uint32_t i : passed[p]) {
                    sortLine(i);
                }
            } else {
                for (size_t i = 0; i < filed.size(); ++i) {
                    sortLine(static_cast<uint32_t>(i));
                }
            }
        }
    };
    // The parts in two runs of about as many lines.
    size_t half = 0;
    while (half < parts.size() && partStarts[half] < total / 2) {
        ++half;
    }
    if (sorted >= twoThreadsFrom) {
        RunBeside([&] { sortParts(half, parts.size()); }, [&] { sortParts(0, half); });
    } else {
        sortParts(0, parts.size());
    }
    std::vector<uint8_t> isNew(total, 0);
    // Looks through buckets [from, to): each line is new unless an equal one came before it.
    auto lookThrough = [&](size_t from, size_t to) {
        std::vector<Entry> table;  // a tag of 0 marks a free slot
        for (size_t b = from; b < to; ++b) {
            const size_t count = starts[b + 1] - starts[b];
            size_t capacity = 16;
            while (capacity < count + count / 2) {
                capacity *= 2;
            }
            table.assign(capacity, Entry{0, 0});
            const size_t mask = capacity - 1;
            for (size_t k = starts[b]; k < starts[b + 1]; ++k) {
                const Entry line = order[k];
                size_t i = (line.tag >> 2) & mask;
                bool found = false;
                for (; table[i].tag != 0; i = (i + 1) & mask) {
                    if (table[i].tag == line.tag && SameLine(table[i].index, line.index)) {
                        found = true;
                        break;
                    }
                }
                if (!found) {
                    table[i] = line;
                    isNew[line.index] = 1;
                }
            }
        }
    };
    if (sorted >= twoThreadsFrom && buckets >= 2) {
        RunBeside([&] { lookThrough(buckets / 2, buckets); }, [&] { lookThrough(0, buckets / 2); });
    } else {
        lookThrough(0, buckets);
    }
    // The counts, name by name in the order of the source; each name's lines are in one
    // part, so two threads count a run of parts each. (The list's parts hold no names.)
    struct Tally {
        ImportCounts counts;
        std::vector<PackedLines::Place> places;
    };
    auto tally = [&](size_t from, size_t to, Tally& into) {
        into.places.reserve(total - listedLines);
        for (size_t p = std::max(from, listedParts); p < to; ++p) {
            const ImportPart& part = *parts[p];
            into.counts.notHostNames += part.notHostNames;
            into.counts.alreadyListed += part.siteFormsListed;
            const uint8_t* partNew = isNew.data() + partStarts[p];
            bool nameAdded = false;
            for (size_t i = 0; i < part.filed.size(); ++i) {
                const Filed& line = part.filed[i];
                if (partNew[i]) {
                    into.places.push_back(
                        PackedLines::Place{static_cast<uint32_t>(p), line.offset});
                    ++into.counts.added;
                    nameAdded = true;
                }
                if (line.LastOfName()) {
                    into.counts.alreadyListed += nameAdded ? 0 : 1;
                    nameAdded = false;
                }
            }
        }
    };
    Tally first;
    Tally second;
    const size_t made = total - listedLines;
    if (made >= twoThreadsFrom) {
        size_t middle = listedParts;
        while (middle < parts.size() && partStarts[middle] - listedLines < made / 2) {
            ++middle;
        }
        RunBeside([&] { tally(middle, parts.size(), second); }, [&] { tally(0, middle, first); });
    } else {
        tally(0, parts.size(), first);
    }
    counts.added = first.counts.added + second.counts.added;
    counts.alreadyListed = first.counts.alreadyListed + second.counts.alreadyListed;
    counts.notHostNames = first.counts.notHostNames + second.counts.notHostNames;
    newPlaces = std::move(first.places);
    newPlaces.insert(newPlaces.end(), second.places.begin(), second.places.end());
}

ImportedLines BlocklistImport::TakeNewLines() {
    Settle();
    ImportedLines lines;
    for (size_t p = 0; p < parts.size(); ++p) {
        // The list's lines are done with: only the new names are kept.
        lines.names.blocks.push_back(p < listedParts ? LineBlock() : std::move(parts[p]->bytes));
    }
    lines.names.places = std::move(newPlaces);
    parts.clear();
    AddPart();
    listedLines = 0;
    listedParts = 0;
    newPlaces.clear();
    settled = SIZE_MAX;
    return lines;
}

std::string ImportedLines::Line(size_t index) const {
    std::string line(kImportHead);
    line.append(names[index]);
    return line;
}

ImportPart& BlocklistImport::AddPart() {
    parts.push_back(std::unique_ptr<ImportPart>(new ImportPart(*this)));
    return *parts.back();
}

std::pair<ImportPart*, ImportPart*> BlocklistImport::AddTwoParts() {
    ImportPart* first = parts.back()->Empty() ? parts.back().get() : &AddPart();
    ImportPart* second = &AddPart();
    AddPart();
    return {first, second};
}

BlocklistImport::BlocklistImport(const LineStore& list, const std::vector<std::string>& hiddenLines,
                                 bool wholeSite, std::string ownName, size_t twoThreadsFrom)
    : wholeSite(wholeSite), ownName(std::move(ownName)), twoThreadsFrom(twoThreadsFrom) {
    const size_t count = list.Count();
    ImportPart& first = AddPart();
    auto remember = [&list](ImportPart& part, size_t from, size_t to) {
        std::string buffer;
        std::string_view head;
        std::string_view rest;
        for (size_t i = from; i < to; ++i) {
            list.LineParts(i, buffer, head, rest);
            part.Remember(head, rest);
        }
    };
    if (count >= twoThreadsFrom) {
        // The list is only read, by both threads at once. Each part's index is taken here,
        // where the memory is kept after the import.
        ImportPart& second = AddPart();
        first.filed.reserve(count / 2);
        second.filed.reserve(count - count / 2);
        RunBeside([&] { remember(second, count / 2, count); },
                  [&] { remember(first, 0, count / 2); });
    } else {
        first.filed.reserve(count);
        remember(first, 0, count);
    }
    for (const std::string& line : hiddenLines) {
        parts.back()->Remember({}, line);
    }
    for (const auto& part : parts) {
        listedLines += part->filed.size();
    }
    listedParts = parts.size();
    AddPart();  // the source's
}

bool ImportPart::RememberName(std::string_view name) {
    // One word, lowered into the block and hashed a word at a time on the way.
    const size_t size = name.size();
    char* out = size == 0 ? nullptr : StartLine(size);
    if (out == nullptr) {
        return false;
    }
    LineHash hash(size);
    uint64_t blanks = 0;
    LowerByWords(name, out, hash, [&](uint64_t word, bool) {
        blanks |= BytesEqual(word, ' ') | BytesEqual(word, '\t');
        return LowerWord(word);
    });
    if (blanks != 0) {
        DropLine();
        return false;
    }
    EndLine(true, true, hash.Done());
    return true;
}

void ImportPart::Remember(std::string_view head, std::string_view rest) {
    // Only a line whose normal form (whatever blanks apart, in any case) is the import's
    // address and one name can be the same as a line the import makes: its name is kept, and
    // every other line is passed over. Most lines of a loaded list are in normal form, with
    // the address kept apart.
    if (head == kImportHead ||
        (head.empty() && rest.substr(0, kImportHead.size()) == kImportHead)) {
        if (RememberName(head.empty() ? rest.substr(kImportHead.size()) : rest)) {
            return;
        }
    } else if (!head.empty()) {
        return;  // another address
    }
    std::string line(head);
    line.append(rest);
    if (IsCommentOrEmpty(line)) {
        return;
    }
    const std::string formatted = ToLowerAscii(FormatHostsLine(line));
    const std::string_view name =
        std::string_view(formatted).substr(std::min(formatted.size(), kImportHead.size()));
    if (formatted.compare(0, kImportHead.size(), kImportHead) == 0 &&
        name.find(' ') == std::string_view::npos) {
        RememberName(name);
    }
}

void ImportPart::Name(std::string_view name) {
    // Most names of a blocklist are bare ASCII names, taken as they are bar one trailing dot:
    // without the cutting and conversion a URL or an international name needs.
    std::string_view host = name;
    if (!host.empty() && host.back() == '.') {
        host.remove_suffix(1);
    }
    if (!import.wholeSite) {
        // The name is lowered and checked where it is kept, and hashed on the way.
        char* out = StartLine(host.size());
        if (out == nullptr) {
            ++notHostNames;  // the list cannot hold more
            return;
        }
        LineHash hash(host.size());
        const PlainName plain = LowerPlainName(host, out, hash);
        if (plain == PlainName::Valid) {
            const std::string_view made(out, host.size());
            if ((MayBeAnAddress(made) && IsIpAddress(std::string(made))) ||
                IsOwnComputerName(made, import.ownName)) {
                DropLine();
                ++notHostNames;
                return;
            }
            EndLine(false, true, hash.Done());
            return;
        }
        DropLine();
        if (plain == PlainName::Invalid) {
            ++notHostNames;
            return;
        }
    }
    lowered.resize(host.size());
    std::optional<std::string> checked;
    LineHash unused(0);
    switch (import.wholeSite ? LowerPlainName(host, lowered.data(), unused) : PlainName::No) {
        case PlainName::Valid:
            host = lowered;
            break;
        case PlainName::Invalid:
            ++notHostNames;
            return;
        case PlainName::No:
            checked = CheckedUtf8HostName(name);
            if (!checked) {
                ++notHostNames;
                return;
            }
            for (char& c : *checked) {
                c = ToLowerAscii(c);
            }
            host = *checked;
    }
    // An address is no name, and the computer needs its own names.
    if ((MayBeAnAddress(host) && IsIpAddress(std::string(host))) ||
        IsOwnComputerName(host, import.ownName)) {
        ++notHostNames;
        return;
    }
    std::vector<std::string> forms;
    const bool wholeSite = import.wholeSite;
    if (wholeSite) {
        forms = SiteForms(host);
        if (forms.empty()) {
            ++siteFormsListed;
            return;
        }
    }
    const size_t count = wholeSite ? forms.size() : 1;
    for (size_t i = 0; i < count; ++i) {
        const std::string_view form = wholeSite ? std::string_view(forms[i]) : host;
        char* out = StartLine(form.size());
        if (out == nullptr) {
            // The list cannot hold more: the name adds nothing, not some of its forms.
            for (size_t k = 0; k < i; ++k) {
                DropLine();
            }
            ++notHostNames;
            return;
        }
        std::memcpy(out, form.data(), form.size());
        EndLine(false, i + 1 == count);
    }
}

}  // namespace qv
