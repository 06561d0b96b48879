#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// What finding and typing in a list look at in each line: the whole line, or the site name
// after the address a restriction line starts with (see framework/ListSearch.h).
enum class SearchPart { WholeLine, SiteName };

class ListObserver {
public:
    virtual ~ListObserver() = default;
    virtual void ListReset() = 0;  // everything may have changed
    virtual void LinesAppended(size_t first, size_t count) = 0;
    // Followed by SelectionChanged when the delete moved or cleared the selection.
    virtual void LineDeleted(size_t index) = 0;
    virtual void SelectionChanged(int index) = 0;
};

// The lines of a list box, kept once, as raw bytes. Toolkits show them virtually.
//
// A hosts file can have a million lines, so the text lives in large blocks and each line
// costs a 4-byte place on top of its bytes: no allocation per line, and no block is ever
// copied to grow. A line starting with an address the list has seen before (the "0.0.0.0 "
// of a blocklist) keeps only its rest: the address and its blank are kept once, and put back
// in front when the line is read. A deleted line's bytes stay in their block until the list
// is cleared.
class ListModel {
public:
    static constexpr int kNoSelection = -1;

    size_t Count() const { return places.size(); }
    // The whole line, as it was appended.
    std::string Line(size_t index) const;
    // The whole line without a copy where the list keeps it whole: a view of the list's bytes,
    // or of `buffer` when the line has to be put together (then `buffer` may hold more bytes
    // than the line). Valid until the list is cleared or `buffer` changes.
    std::string_view Line(size_t index, std::string& buffer) const {
        const Stored stored = Read(index);
        return stored.address == 0 ? std::string_view(stored.text, stored.size)
                                   : PutTogether(stored, buffer);
    }
    // The line in two, without a copy: the address (and its blank) the list keeps once for
    // this line and others, or nothing, and the rest. Valid until the list changes.
    void LineParts(size_t index, std::string_view& head, std::string_view& rest) const {
        const Stored stored = Read(index);
        head = stored.address == 0 ? std::string_view()
                                   : std::string_view(addresses[stored.address - 1]);
        rest = std::string_view(stored.text, stored.size);
    }
    // The line's length in bytes, without reading it.
    size_t LineSize(size_t index) const;
    int Selected() const { return selected; }

    // Appends a line; false, with nothing appended, when it is longer than MaxLineSize or the
    // list can hold no more bytes: a line is never kept cut.
    bool Append(std::string_view line);
    // Appends the line `head` + `rest`, where `head` is an address and its blank, as many lines
    // start (a kept address is then not looked for again in the line).
    bool Append(std::string_view head, std::string_view rest);
    // Appends `count` lines, `head` + `rest(i)` each, as Append would one by one, told to the
    // observer as one append; the number appended. From `twoThreadsFrom` lines on, two threads
    // share the work.
    static constexpr size_t kTwoThreadsFrom = size_t{1} << 16;
    size_t AppendAll(std::string_view head, size_t count,
                     const std::function<std::string_view(size_t)>& rest,
                     size_t twoThreadsFrom = kTwoThreadsFrom);
    // The longest line the list holds (a line's length is kept in 32 bits).
    size_t MaxLineSize() const { return maxLineSize; }
    // A lower limit, for tests: a line of 4 GiB does not fit a test's memory.
    void SetMaxLineSizeForTests(size_t size) { maxLineSize = size; }
    // A lower limit of the bytes held, for tests: the 4 GiB a line's place can address do not
    // fit a test's memory.
    void SetMaxBytesForTests(uint64_t bytes) { maxBytes = bytes; }
    void Delete(size_t index);
    void Clear();
    void Select(int index);
    // Makes room for `count` lines in all; a list that has to grow for them at least doubles,
    // so that many small reserves cost no more than the appends would.
    void Reserve(size_t count) {
        if (count > places.capacity()) {
            places.reserve(std::max(count, 2 * places.capacity()));
        }
    }

    // Appends made between the two calls reach the observer as one notification.
    void BeginBatch();
    void EndBatch();

    void SetObserver(ListObserver* o) { observer = o; }
    // Set by whoever fills the list; every toolkit's type-ahead and the find command follow it.
    void SetSearchPart(SearchPart part) { searchPart = part; }
    SearchPart GetSearchPart() const { return searchPart; }
    // Bytes held for the lines (blocks, places and the addresses kept once), for memory
    // measurements.
    size_t MemoryUsed() const;

private:
    // A line's bytes in a block: a length-and-kind header (7 bits a byte, low bits first),
    // then the line, without its address when the kind names one of `addresses`.
    struct Stored {
        const char* text;
        size_t size;
        unsigned address;  // 0: kept whole; else addresses[address - 1] goes in front
    };
    Stored Read(size_t index) const {
        const uint32_t at = places[index];
        const auto* in =
            reinterpret_cast<const unsigned char*>(units[at >> kUnitBits] + (at & (kUnitSize - 1)));
        uint64_t header = *in++;
        if (header >= 0x80) {
            header &= 0x7f;
            for (unsigned shift = 7;; shift += 7) {
                const uint64_t next = *in++;
                header |= (next & 0x7f) << shift;
                if (next < 0x80) {
                    break;
                }
            }
        }
        return Stored{reinterpret_cast<const char*>(in), static_cast<size_t>(header >> kKindBits),
                      static_cast<unsigned>(header & ((1u << kKindBits) - 1))};
    }
    std::string_view PutTogether(const Stored& stored, std::string& buffer) const {
        const std::string& address = addresses[stored.address - 1];
        const size_t size = address.size() + stored.size;
        // The buffer only grows: no bytes are cleared for a line longer than the last.
        if (buffer.size() < size) {
            buffer.resize(size < 64 ? 64 : size);
        }
        char* out = buffer.data();
        std::memcpy(out, address.data(), address.size());
        std::memcpy(out + address.size(), stored.text, stored.size);
        return {out, size};
    }
    unsigned AddressOf(std::string_view line);
    // Keeps `rest` as a line, behind the kept address `address` (0: none).
    bool Keep(unsigned address, std::string_view rest);

    static constexpr unsigned kUnitBits = 20;
    static constexpr size_t kUnitSize = size_t{1} << kUnitBits;
    static constexpr unsigned kKindBits = 2;
    static constexpr size_t kMaxAddresses = (1u << kKindBits) - 1;
    size_t maxLineSize = UINT32_MAX;
    uint64_t maxBytes = uint64_t{1} << 32;  // what a 32-bit place addresses

    // The places address one space of bytes in units of kUnitSize: unit k starts at units[k].
    // A block is one unit, or as many as a very long line needs.
    std::vector<std::unique_ptr<char[]>> blocks;
    std::vector<char*> units;
    size_t blockBytes = 0;  // bytes allocated in all blocks
    uint64_t fillAt = 0;    // where the next short line goes
    uint64_t fillEnd = 0;   // the end of the unit being filled
    std::vector<uint32_t> places;
    std::vector<std::string> addresses;  // each with its blank
    struct Address {
        uint64_t head = 0;  // the first bytes, as a line's first 8 bytes hold them
        uint64_t mask = 0;  // which bytes of the 8 are the address's
        size_t size = 0;
    };
    std::vector<Address> addressHeads;  // one for each of `addresses`

    int selected = kNoSelection;
    ListObserver* observer = nullptr;
    SearchPart searchPart = SearchPart::WholeLine;
    bool batching = false;
    size_t batchStart = 0;
};

}  // namespace qv
