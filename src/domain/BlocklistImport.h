#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "domain/BlocklistReader.h"
#include "domain/FileFailure.h"
#include "domain/LineStore.h"
#include "platform/File.h"

namespace qv {

// The address an imported name is restricted to.
inline constexpr std::string_view kImportAddress = "0.0.0.0";

// What an import found. Every name the source gives lands in one count: it made new
// restrictions, or it was listed already (before the import, or earlier in the same source),
// or it is no host name (lines that hold no name count here too).
struct ImportCounts {
    size_t added = 0;          // new restrictions (lines); with whole sites, a name may add three
    size_t alreadyListed = 0;  // names that added nothing
    size_t notHostNames = 0;   // names and lines refused
};

// Takes the names a reader finds through the same checks as Add (a URL cut to its host, an
// international name in its ASCII form, the host-name rules, none of the computer's own
// names) and keeps the lines that are new: "0.0.0.0 name" in lower case, and with whole sites
// the other forms of the name's site. Lines already in the list, hidden lines of the hosts
// file and lines made earlier in the same import are not made again: one hash set of the
// lines' normal forms, so a large list costs one look-up per name.
class BlocklistImport : public BlocklistSink {
public:
    // `ownName` is the computer's host name (looked up once, not per name).
    BlocklistImport(const LineStore& list, const std::vector<std::string>& hiddenLines,
                    bool wholeSite, std::string ownName);

    void Name(std::string_view name) override;
    void NotAName() override { ++counts.notHostNames; }

    // Both settle what is still waiting in the current batch first.
    const ImportCounts& Counts() {
        Settle();
        return counts;
    }
    // The new lines, in the order of the source.
    std::vector<std::string>& NewLines() {
        Settle();
        return newLines;
    }

private:
    // The normal forms of the lines listed or made so far, in one block of memory, found
    // through an open-addressing table of 8-byte slots: no allocation per line, and a table
    // that grows by walking the block in order.
    class LineSet {
    public:
        static uint64_t Hash(std::string_view line);
        void Reserve(size_t count);
        // Fetches the slot `hash` starts at into the cache ahead of its Insert.
        void Prefetch(uint64_t hash) const;
        // False when `line` is in the set already.
        bool Insert(std::string_view line, uint64_t hash);

    private:
        struct Slot {
            uint32_t tag = 0;  // the hash's high half, never 0 in a used slot
            uint32_t offset = 0;
        };
        // Each line in `bytes`: its hash (8 bytes), its length (4 bytes), its bytes.
        static constexpr size_t kHead = 12;
        void Place(uint64_t hash, uint32_t offset);

        std::vector<Slot> slots;
        size_t used = 0;
        std::string bytes;
    };

    // Lines wait in batches, so the slots of a batch are fetched together rather than one
    // cache miss after another; `lastOfName`: the name's last line (whole sites make several).
    void Queue(std::string_view line, bool lastOfName, bool fromList);
    void Settle();
    void Remember(std::string_view line);

    struct Waiting {
        uint32_t offset;
        uint32_t size;
        bool lastOfName;
        bool fromList;
    };
    static constexpr size_t kBatch = 32;

    bool wholeSite;
    std::string ownName;
    LineSet listed;
    std::string lowered;  // scratch for a line in lower case and normal form
    std::string waitingBytes;
    std::vector<Waiting> waiting;
    bool nameAdded = false;
    std::vector<std::string> newLines;
    ImportCounts counts;
};

// What an import read: the new lines and the counts, or, when the source could not be opened
// or read, the failed call with the system's reason.
struct ImportResult {
    bool read = false;
    FileFailure failure;
    ImportCounts counts;
    std::vector<std::string> newLines;
};

}  // namespace qv
