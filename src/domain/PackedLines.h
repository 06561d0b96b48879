#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace qv {

// Bytes that stay where they are put: chunks of a few megabytes, addressed by 32-bit offsets,
// so growing never copies what is there (a list of a million lines is not moved again and
// again) and nothing is filled before it is written.
class LineBlock {
public:
    // Room for `size` bytes at the end; nullptr when the offsets would pass 32 bits.
    char* Append(size_t size, uint32_t& offset);
    // Takes the memory for the next `size` bytes (up to a chunk's) now, on this thread.
    void Reserve(size_t size);
    // Gives back everything from `offset` on (the last Append's offset).
    void TrimTo(uint32_t offset) { used = offset; }
    const char* At(uint32_t offset) const {
        return bases[offset >> kShift] + (offset & ((uint32_t{1} << kShift) - 1));
    }
    char* At(uint32_t offset) {
        return bases[offset >> kShift] + (offset & ((uint32_t{1} << kShift) - 1));
    }

private:
    // A chunk for a piece of `size` bytes at the next 4 MB of the offsets; false when the
    // offsets would pass 32 bits.
    bool NewChunk(uint64_t size);
    static constexpr unsigned kShift = 22;  // 4 MB a chunk
    std::vector<std::unique_ptr<char[]>> chunks;
    std::vector<char*> bases;  // the start of each 4 MB of the offsets
    uint64_t used = 0;
    uint64_t end = 0;  // the end of the last chunk, as an offset
    uint64_t lastChunk = 0;
};

// Lines kept in blocks of memory rather than a string each, and never moved: a view of one
// stays valid as long as they are kept. (The lines an import made, from the blocks its
// threads filled; the lines of a list compared with the record of the last save.)
class PackedLines {
public:
    size_t size() const { return places.size(); }
    bool empty() const { return places.empty(); }
    std::string_view operator[](size_t index) const;
    // Appends a line; false, with nothing appended, once 4 GiB are kept.
    [[nodiscard]] bool Add(std::string_view line);

    // Each line in a block stands behind its length (4 bytes).
    static constexpr size_t kHead = 4;

private:
    friend class BlocklistImport;  // which files the lines in its blocks as it reads
    struct Place {
        uint32_t block;
        uint32_t offset;
    };
    std::vector<LineBlock> blocks;  // Add appends to the first
    std::vector<Place> places;
};

}  // namespace qv
