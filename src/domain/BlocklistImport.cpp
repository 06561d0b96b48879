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

namespace qv {
namespace {

bool IsLabelChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

// A name that is already bare (letters, digits, hyphens, underscores and dots, no blanks)
// needs no cutting as a URL; it is checked against the host-name rules as it is lowered into
// `out` (room for its size), in one pass.
enum class PlainName { No, Valid, Invalid };
PlainName LowerPlainName(std::string_view host, char* out) {
    size_t label = 0;
    bool valid = true;
    for (char c : host) {
        if (IsLabelChar(c)) {
            valid &= ++label <= 63;
        } else if (c == '.') {
            valid &= label != 0;
            label = 0;
        } else {
            return PlainName::No;
        }
        *out++ = ToLowerAscii(c);
    }
    valid &= label != 0 && host.size() <= 253;
    return valid ? PlainName::Valid : PlainName::Invalid;
}

// Only a name whose last label is all digits can be an IPv4 address; an IPv6 one holds ':'
// and is no host name.
bool MayBeAnAddress(std::string_view name) {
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

namespace {

// 64 bits on every platform (std::hash is 32 on a 32-bit one). One multiply per 8 bytes, and
// a final mix so that every bit reaches both the bucket (the high bits) and the tag (the low).
uint64_t HashLine(const char* data, size_t size) {
    constexpr uint64_t kMix = 0x9E3779B97F4A7C15ULL;
    const size_t whole = size;
    uint64_t state = size * kMix;
    for (; size >= 8; data += 8, size -= 8) {
        uint64_t word;
        std::memcpy(&word, data, 8);
        state = (state ^ word) * kMix;
        state ^= state >> 32;
    }
    if (size > 0) {
        // The last bytes: read as the word that ends with them where the line is that long (no
        // byte-by-byte copy for the processor to wait on), the bytes before them shifted out.
        uint64_t word = 0;
        if (whole >= 8) {
            std::memcpy(&word, data + size - 8, 8);
            word >>= 8 * (8 - size);
        } else {
            std::memcpy(&word, data, size);
        }
        state = (state ^ word) * kMix;
    }
    state ^= state >> 33;
    state *= 0xff51afd7ed558ccdULL;
    state ^= state >> 33;
    return state;
}

}  // namespace

char* BlocklistImport::StartLine(size_t size) {
    uint32_t offset = 0;
    char* at = full ? nullptr : bytes.Append(kHead + size, offset);
    if (at == nullptr) {
        full = true;  // the block's offsets are 32 bits: a list that large no window shows
        return nullptr;
    }
    const auto length = static_cast<uint32_t>(size);
    std::memcpy(at, &length, 4);
    filed.push_back(Filed{0, offset, kStarted});
    return at + kHead;
}

void BlocklistImport::EndLine(bool fromList, bool lastOfName) {
    Filed& line = filed.back();
    const char* head = bytes.At(line.offset);
    uint32_t length;
    std::memcpy(&length, head, 4);
    line.hash = HashLine(head + kHead, length);
    line.kind = fromList ? kListed : (kMade | (lastOfName ? kLastOfName : 0));
    // The lines of the finest buckets are counted once there are enough for buckets at all.
    if (!fineCounts.empty()) {
        ++fineCounts[line.hash >> (64 - kFineBits)];
    } else if (filed.size() >= kOneBucket) {
        fineCounts.assign(size_t{1} << kFineBits, 0);
        for (const Filed& ended : filed) {
            ++fineCounts[ended.hash >> (64 - kFineBits)];
        }
    }
}

void BlocklistImport::DropLine() {
    if (filed.back().kind != kStarted && !fineCounts.empty()) {
        --fineCounts[filed.back().hash >> (64 - kFineBits)];
    }
    bytes.TrimTo(filed.back().offset);
    filed.pop_back();
}

bool BlocklistImport::SameLine(uint32_t a, uint32_t b) const {
    const char* headA = bytes.At(a);
    const char* headB = bytes.At(b);
    uint32_t lengthA;
    uint32_t lengthB;
    std::memcpy(&lengthA, headA, 4);
    std::memcpy(&lengthB, headB, 4);
    return lengthA == lengthB && std::memcmp(headA + kHead, headB + kHead, lengthA) == 0;
}

void BlocklistImport::Settle() {
    if (settled == filed.size()) {
        return;
    }
    settled = filed.size();
    // Buckets of some 4,000 lines: each one's table stays in the cache. The lines of each
    // are counted as they are filed, in the finest buckets (kFineBits); a coarser bucket is a
    // run of them.
    unsigned bits = 0;
    while (bits < kFineBits && (filed.size() >> bits) >= 2 * kOneBucket) {
        ++bits;
    }
    const size_t buckets = size_t{1} << bits;
    const unsigned shift = 64 - kFineBits;
    std::vector<uint32_t> starts(buckets + 1, 0);
    if (bits == 0) {
        starts[1] = static_cast<uint32_t>(filed.size());
    }
    for (size_t fine = 0; bits != 0 && fine < fineCounts.size(); ++fine) {
        starts[(fine >> (kFineBits - bits)) + 1] += fineCounts[fine];
    }
    for (size_t b = 0; b < buckets; ++b) {
        starts[b + 1] += starts[b];
    }
    // Each bucket holds its lines in the order they came: the hash's low half as a tag (never
    // 0), and the line's index.
    struct Entry {
        uint32_t tag;
        uint32_t index;
    };
    std::vector<Entry> order(filed.size());
    {
        std::vector<uint32_t> next(starts.begin(), starts.end() - 1);
        for (size_t i = 0; i < filed.size(); ++i) {
            const uint64_t hash = filed[i].hash;
            order[next[(hash >> shift) >> (kFineBits - bits)]++] =
                Entry{static_cast<uint32_t>(hash) | 1U, static_cast<uint32_t>(i)};
        }
    }
    std::vector<uint8_t> isNew(filed.size(), 0);
    std::vector<Entry> table;  // a tag of 0 marks a free slot
    for (size_t b = 0; b < buckets; ++b) {
        const size_t count = starts[b + 1] - starts[b];
        size_t capacity = 16;
        while (capacity < 2 * count) {
            capacity *= 2;
        }
        table.assign(capacity, Entry{0, 0});
        const size_t mask = capacity - 1;
        for (size_t k = starts[b]; k < starts[b + 1]; ++k) {
            const Entry line = order[k];
            size_t i = (line.tag >> 1) & mask;
            bool found = false;
            for (; table[i].tag != 0; i = (i + 1) & mask) {
                if (table[i].tag == line.tag) {
                    const Filed& listed = filed[table[i].index];
                    const Filed& coming = filed[line.index];
                    if (listed.hash == coming.hash && SameLine(listed.offset, coming.offset)) {
                        found = true;
                        break;
                    }
                }
            }
            if (!found) {
                table[i] = line;
                isNew[line.index] = 1;
            }
        }
    }
    // The counts, name by name in the order of the source.
    counts.added = 0;
    counts.alreadyListed = 0;
    newOffsets.clear();
    bool nameAdded = false;
    for (size_t i = listedLines; i < filed.size(); ++i) {
        const Filed& line = filed[i];
        if (isNew[i]) {
            newOffsets.push_back(line.offset);
            ++counts.added;
            nameAdded = true;
        }
        if (line.kind & kLastOfName) {
            if (!nameAdded) {
                ++counts.alreadyListed;
            }
            nameAdded = false;
        }
    }
    counts.alreadyListed += siteFormsListed;
}

void BlocklistImport::ExpectSource(uint64_t size) {
    // A blocklist line is rarely shorter than 24 bytes. Past a few hundred megabytes the
    // index grows as it goes: no address space is taken for a size that may be wrong.
    const size_t kLargest = size_t{256} << 20;
    const size_t expected = size > kLargest ? kLargest : static_cast<size_t>(size);
    filed.reserve(filed.size() + expected / 24);
}

PackedLines BlocklistImport::TakeNewLines() {
    Settle();
    PackedLines lines;
    lines.bytes = std::move(bytes);
    lines.offsets = std::move(newOffsets);
    bytes = LineBlock();
    newOffsets.clear();
    std::vector<Filed>().swap(filed);
    fineCounts.clear();
    settled = 0;
    return lines;
}

BlocklistImport::BlocklistImport(const LineStore& list, const std::vector<std::string>& hiddenLines,
                                 bool wholeSite, std::string ownName)
    : wholeSite(wholeSite), ownName(std::move(ownName)) {
    const size_t count = list.Count();
    filed.reserve(count + hiddenLines.size());
    std::string buffer;
    for (size_t i = 0; i < count; ++i) {
        Remember(list.Line(i, buffer));
    }
    for (const std::string& line : hiddenLines) {
        Remember(line);
    }
    listedLines = filed.size();
}

void BlocklistImport::Remember(std::string_view line) {
    // The normal form, as Add compares: whatever blanks separate the fields, in any case. The
    // lines of a loaded list are in it already (words apart by one space, at least two, no
    // blanks around them): checked as they are lowered into the block, in one pass.
    if (!line.empty() && line.front() != '#' && line.front() != ' ' && line.back() != ' ') {
        char* out = StartLine(line.size());
        if (out == nullptr) {
            return;
        }
        bool space = false;
        bool twoWords = false;
        bool normal = true;
        for (char c : line) {
            normal &= c != '\t' && !(c == ' ' && space);
            space = c == ' ';
            twoWords |= space;
            *out++ = ToLowerAscii(c);
        }
        if (normal && twoWords) {
            EndLine(true, true);
            return;
        }
        DropLine();
    }
    if (IsCommentOrEmpty(line)) {
        return;
    }
    const std::string formatted = FormatHostsLine(line);
    char* out = StartLine(formatted.size());
    if (out == nullptr) {
        return;
    }
    for (char c : formatted) {
        *out++ = ToLowerAscii(c);
    }
    EndLine(true, true);
}

void BlocklistImport::Name(std::string_view name) {
    // Most names of a blocklist are bare ASCII names, taken as they are bar one trailing dot:
    // without the cutting and conversion a URL or an international name needs.
    std::string_view host = name;
    if (!host.empty() && host.back() == '.') {
        host.remove_suffix(1);
    }
    lowered.resize(host.size());
    std::optional<std::string> checked;
    switch (LowerPlainName(host, lowered.data())) {
        case PlainName::Valid:
            host = lowered;
            break;
        case PlainName::Invalid:
            ++counts.notHostNames;
            return;
        case PlainName::No:
            checked = CheckedUtf8HostName(name);
            if (!checked) {
                ++counts.notHostNames;
                return;
            }
            for (char& c : *checked) {
                c = ToLowerAscii(c);
            }
            host = *checked;
    }
    // An address is no name, and the computer needs its own names.
    if ((MayBeAnAddress(host) && IsIpAddress(std::string(host))) ||
        IsOwnComputerName(host, ownName)) {
        ++counts.notHostNames;
        return;
    }
    std::vector<std::string> forms;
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
        char* out = StartLine(kImportAddress.size() + 1 + form.size());
        if (out == nullptr) {
            // The list cannot hold more: the name adds nothing, not some of its forms.
            for (size_t k = 0; k < i; ++k) {
                DropLine();
            }
            ++counts.notHostNames;
            return;
        }
        std::memcpy(out, kImportAddress.data(), kImportAddress.size());
        out += kImportAddress.size();
        *out++ = ' ';
        std::memcpy(out, form.data(), form.size());
        EndLine(false, i + 1 == count);
    }
}

}  // namespace qv
