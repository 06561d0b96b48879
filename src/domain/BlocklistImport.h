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

    const ImportCounts& Counts() const { return counts; }
    // The new lines, in the order of the source.
    std::vector<std::string>& NewLines() { return newLines; }

private:
    // The normal forms of the lines listed or made so far, in one block of memory, found
    // through an open-addressing table of their hashes: no allocation per line.
    class LineSet {
    public:
        void Reserve(size_t count);
        // False when `line` is in the set already.
        bool Insert(std::string_view line);

    private:
        struct Slot {
            uint64_t hash = 0;  // 0: empty
            uint32_t length = 0;
            size_t offset = 0;
        };
        void Grow();

        std::vector<Slot> slots;
        size_t used = 0;
        std::string bytes;
    };

    void Remember(std::string_view line);

    bool wholeSite;
    std::string ownName;
    LineSet listed;
    std::string lowered;  // scratch for a name in lower case
    std::vector<std::string> newLines;
    ImportCounts counts;
};

// Reads the blocklist file at `path` whole: the new lines and the counts, or, when it could
// not be opened or read, the failed call with the system's reason. The list is not touched.
struct ImportResult {
    bool read = false;
    FileFailure failure;
    ImportCounts counts;
    std::vector<std::string> newLines;
};
ImportResult ImportBlocklistFile(FileSystem& files, const std::string& path, const LineStore& list,
                                 const std::vector<std::string>& hiddenLines, bool wholeSite);

}  // namespace qv
