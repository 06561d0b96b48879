#include "domain/PackedLines.h"

#include <algorithm>
#include <cstring>

namespace qv {

bool LineBlock::NewChunk(uint64_t size) {
    constexpr uint64_t kSlot = uint64_t{1} << kShift;
    // A piece never straddles two chunks: past the end of the last one, a new one begins at
    // the next 4 MB of the offsets. The first chunks are small (a short import takes little),
    // then each is twice the last, up to 4 MB, or as large as the piece.
    const uint64_t at = uint64_t{bases.size()} * kSlot;
    uint64_t chunk = std::min<uint64_t>(kSlot, std::max<uint64_t>(64 * 1024, 2 * lastChunk));
    chunk = std::max<uint64_t>(chunk, size);
    const uint64_t slots = (chunk + kSlot - 1) / kSlot;
    if (at + slots * kSlot > UINT32_MAX + uint64_t{1}) {
        return false;
    }
    chunks.emplace_back(new char[static_cast<size_t>(chunk)]);
    for (uint64_t k = 0; k < slots; ++k) {
        bases.push_back(chunks.back().get() + k * kSlot);
    }
    used = at;
    end = at + chunk;
    lastChunk = chunk;
    return true;
}

char* LineBlock::Append(size_t size, uint32_t& offset) {
    if (used + size > end && !NewChunk(size)) {
        return nullptr;
    }
    offset = static_cast<uint32_t>(used);
    used += size;
    return At(offset);
}

void LineBlock::Reserve(size_t size) {
    if (used + size > end) {
        NewChunk(std::min<uint64_t>(size, uint64_t{1} << kShift));
    }
}

std::string_view PackedLines::operator[](size_t index) const {
    const Place place = places[index];
    const char* head = blocks[place.block].At(place.offset);
    uint32_t length;
    std::memcpy(&length, head, 4);
    return {head + kHead, length};
}

bool PackedLines::Add(std::string_view line) {
    if (blocks.empty()) {
        blocks.emplace_back();
    }
    uint32_t offset = 0;
    char* out = line.size() > UINT32_MAX ? nullptr : blocks[0].Append(kHead + line.size(), offset);
    if (out == nullptr) {
        return false;
    }
    const auto length = static_cast<uint32_t>(line.size());
    std::memcpy(out, &length, 4);
    std::memcpy(out + kHead, line.data(), line.size());
    places.push_back(Place{0, offset});
    return true;
}

}  // namespace qv
