#include "framework/ListModel.h"

#include <cstdint>
#include <cstring>

#include "platform/Threads.h"

namespace qv {

namespace {

// The longest address kept once, with its blank.
constexpr size_t kMaxAddressSize = 48;

bool IsAddressByte(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '.' ||
           c == ':';
}

size_t HeaderSize(uint64_t value) {
    size_t size = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++size;
    }
    return size;
}

// Writes a line's header at `out`, 7 bits a byte; the place after it.
char* PutHeader(char* out, uint64_t header) {
    while (header >= 0x80) {
        *out++ = static_cast<char>((header & 0x7f) | 0x80);
        header >>= 7;
    }
    *out++ = static_cast<char>(header);
    return out;
}

}  // namespace

unsigned ListModel::AddressOf(std::string_view line) {
    // A line that starts with an address kept already (its blank included) starts with that
    // address field: the one look most lines of a blocklist need.
    if (line.size() >= 8) {
        uint64_t head = 0;
        std::memcpy(&head, line.data(), 8);
        for (size_t k = 0; k < addresses.size(); ++k) {
            const Address& a = addressHeads[k];
            if ((head & a.mask) == a.head && line.size() >= a.size &&
                (a.size <= 8 ||
                 std::memcmp(line.data() + 8, addresses[k].data() + 8, a.size - 8) == 0)) {
                return static_cast<unsigned>(k + 1);
            }
        }
    }
    const size_t limit = line.size() < kMaxAddressSize ? line.size() : kMaxAddressSize;
    size_t blank = 0;
    while (blank < limit && IsAddressByte(line[blank])) {
        ++blank;
    }
    // Worth keeping once: an address of a few bytes followed by one blank.
    if (blank < 3 || blank >= limit || line[blank] != ' ') {
        return 0;
    }
    const std::string_view address = line.substr(0, blank + 1);
    for (size_t k = 0; k < addresses.size(); ++k) {
        if (addresses[k] == address) {
            return static_cast<unsigned>(k + 1);
        }
    }
    if (addresses.size() == kMaxAddresses) {
        return 0;
    }
    addresses.emplace_back(address);
    // Its first 8 bytes, to compare with a line's in one step (a shorter address compares
    // only its own bytes).
    Address a;
    a.size = address.size();
    const size_t first = a.size < 8 ? a.size : 8;
    std::memcpy(&a.head, address.data(), first);
    std::memset(&a.mask, 0xff, first);
    addressHeads.push_back(a);
    return static_cast<unsigned>(addresses.size());
}

bool ListModel::Append(std::string_view line) {
    if (line.size() > maxLineSize) {
        return false;
    }
    const unsigned address = AddressOf(line);
    return Keep(address, address == 0 ? line : line.substr(addresses[address - 1].size()));
}

bool ListModel::Append(std::string_view head, std::string_view rest) {
    if (head.size() + rest.size() > maxLineSize) {
        return false;
    }
    // A head that is a kept address whole: the rest is kept as it comes, nothing put together.
    const unsigned address = head.empty() ? 0 : AddressOf(head);
    if (address != 0 && addresses[address - 1].size() == head.size()) {
        return Keep(address, rest);
    }
    std::string line;
    line.reserve(head.size() + rest.size());
    line.append(head).append(rest);
    return Append(line);
}

inline bool ListModel::Keep(unsigned address, std::string_view rest) {
    uint64_t header = (static_cast<uint64_t>(rest.size()) << kKindBits) | address;
    const size_t headerSize = HeaderSize(header);
    const uint64_t size = headerSize + rest.size();
    uint64_t at = 0;
    if (size <= kUnitSize / 4) {
        if (fillAt + size > fillEnd) {
            // A new unit for the short lines.
            const uint64_t start = static_cast<uint64_t>(units.size()) << kUnitBits;
            if (start + size > maxBytes) {
                return false;
            }
            blocks.push_back(std::make_unique<char[]>(kUnitSize));
            units.push_back(blocks.back().get());
            blockBytes += kUnitSize;
            fillAt = start;
            fillEnd = start + kUnitSize;
        }
        at = fillAt;
        fillAt += size;
    } else {
        // A very long line gets a block of its own, as many units as it needs, while the
        // unit being filled keeps filling.
        const uint64_t count = (size + kUnitSize - 1) >> kUnitBits;
        at = static_cast<uint64_t>(units.size()) << kUnitBits;
        if (at + size > maxBytes || (count << kUnitBits) > SIZE_MAX) {
            return false;
        }
        blocks.push_back(std::make_unique<char[]>(static_cast<size_t>(count << kUnitBits)));
        for (uint64_t k = 0; k < count; ++k) {
            units.push_back(blocks.back().get() + (k << kUnitBits));
        }
        blockBytes += static_cast<size_t>(count << kUnitBits);
    }
    char* out = PutHeader(units[at >> kUnitBits] + (at & (kUnitSize - 1)), header);
    if (!rest.empty()) {
        std::memcpy(out, rest.data(), rest.size());
    }
    places.push_back(static_cast<uint32_t>(at));
    if (observer != nullptr && !batching) {
        observer->LinesAppended(places.size() - 1, 1);
    }
    return true;
}

size_t ListModel::AppendAll(std::string_view head, size_t count,
                            const std::function<std::string_view(size_t)>& rest,
                            size_t twoThreadsFrom) {
    const bool wasBatching = batching;
    BeginBatch();
    Reserve(places.size() + count);
    size_t appended = 0;
    size_t next = 0;
    const unsigned address = head.empty() ? 0 : AddressOf(head);
    const bool kept = address != 0 && addresses[address - 1].size() == head.size();
    if (kept && count >= twoThreadsFrom) {
        // The second half goes into units of its own on another thread, as far as its lines
        // are short ones the list would keep; the first half is appended here meanwhile. The
        // other units then follow this list's, their places moved on by as many units.
        struct Side {
            std::vector<std::unique_ptr<char[]>> blocks;
            std::vector<uint32_t> places;
            uint64_t fillAt = 0;
            uint64_t fillEnd = 0;
            size_t done = 0;  // lines kept from the half's start
        };
        const size_t half = count / 2;
        const size_t longest = maxLineSize;
        // Each thread writes to cache lines of its own: the list's members are this one's.
        alignas(64) Side side;
        auto fillSide = [&] {
            side.places.reserve(count - half);
            for (size_t i = half; i < count; ++i) {
                const std::string_view text = rest(i);
                uint64_t header = (static_cast<uint64_t>(text.size()) << kKindBits) | address;
                const uint64_t size = HeaderSize(header) + text.size();
                if (head.size() + text.size() > longest || size > kUnitSize / 4) {
                    break;  // left for this thread, after the others
                }
                if (side.fillAt + size > side.fillEnd) {
                    side.fillAt = uint64_t{side.blocks.size()} << kUnitBits;
                    side.fillEnd = side.fillAt + kUnitSize;
                    side.blocks.push_back(std::make_unique<char[]>(kUnitSize));
                }
                char* out =
                    side.blocks[side.fillAt >> kUnitBits].get() + (side.fillAt & (kUnitSize - 1));
                out = PutHeader(out, header);
                if (!text.empty()) {
                    std::memcpy(out, text.data(), text.size());
                }
                side.places.push_back(static_cast<uint32_t>(side.fillAt));
                side.fillAt += size;
                ++side.done;
            }
        };
        RunBeside(fillSide, [&] {
            size_t here = 0;
            for (size_t i = 0; i < half; ++i) {
                const std::string_view text = rest(i);
                here += head.size() + text.size() <= longest && Keep(address, text) ? 1 : 0;
            }
            appended = here;
        });
        next = half;
        const uint64_t base = uint64_t{units.size()} << kUnitBits;
        if (!side.blocks.empty() &&
            base + (uint64_t{side.blocks.size()} << kUnitBits) <= maxBytes) {
            for (auto& block : side.blocks) {
                units.push_back(block.get());
                blocks.push_back(std::move(block));
                blockBytes += kUnitSize;
            }
            for (uint32_t place : side.places) {
                places.push_back(static_cast<uint32_t>(base + place));
            }
            fillAt = base + side.fillAt;
            fillEnd = base + side.fillEnd;
            appended += side.done;
            next = half + side.done;
        }
        // Otherwise (past the bytes the list may hold) the half is appended here, line by
        // line, as it would have been.
    }
    for (size_t i = next; i < count; ++i) {
        appended += Append(head, rest(i)) ? 1 : 0;
    }
    if (!wasBatching) {
        EndBatch();
    }
    return appended;
}

std::string ListModel::Line(size_t index) const {
    const Stored s = Read(index);
    std::string line;
    if (s.address != 0) {
        line.reserve(addresses[s.address - 1].size() + s.size);
        line = addresses[s.address - 1];
    }
    line.append(s.text, s.size);
    return line;
}

size_t ListModel::LineSize(size_t index) const {
    const Stored s = Read(index);
    return s.size + (s.address == 0 ? 0 : addresses[s.address - 1].size());
}

void ListModel::Delete(size_t index) {
    if (index >= places.size()) {
        return;
    }
    places.erase(places.begin() + static_cast<std::ptrdiff_t>(index));
    // As a list box does: the selection goes with the deleted line.
    const int before = selected;
    if (selected == static_cast<int>(index)) {
        selected = kNoSelection;
    } else if (selected > static_cast<int>(index)) {
        --selected;
    }
    if (observer != nullptr) {
        observer->LineDeleted(index);
        // A view keeps a selection of its own: tell it where ours went.
        if (selected != before) {
            observer->SelectionChanged(selected);
        }
    }
}

void ListModel::Clear() {
    places.clear();
    places.shrink_to_fit();
    blocks.clear();
    units.clear();
    blockBytes = 0;
    fillAt = 0;
    fillEnd = 0;
    addresses.clear();
    addressHeads.clear();
    selected = kNoSelection;
    if (observer != nullptr) {
        observer->ListReset();
    }
}

void ListModel::Select(int index) {
    if (index < 0 || static_cast<size_t>(index) >= places.size()) {
        index = kNoSelection;
    }
    selected = index;
    if (observer != nullptr) {
        observer->SelectionChanged(index);
    }
}

void ListModel::BeginBatch() {
    if (!batching) {
        batching = true;
        batchStart = places.size();
    }
}

void ListModel::EndBatch() {
    if (!batching) {
        return;
    }
    batching = false;
    if (observer != nullptr && places.size() > batchStart) {
        observer->LinesAppended(batchStart, places.size() - batchStart);
    }
}

size_t ListModel::MemoryUsed() const {
    size_t bytes = blockBytes + places.capacity() * sizeof(uint32_t) +
                   units.capacity() * sizeof(char*) +
                   blocks.capacity() * sizeof(std::unique_ptr<char[]>);
    for (const std::string& address : addresses) {
        bytes += sizeof(address) + address.capacity();
    }
    return bytes;
}

}  // namespace qv
