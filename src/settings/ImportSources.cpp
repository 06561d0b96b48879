/*
 * Keeps the list of recent blocklist imports in a section of its own. Reading walks the numbered
 * Source, Time and Counts keys from 1 until a Source is empty or kImportSourcesKept entries are
 * read. Remembering reads that list, puts the new record first, drops an earlier entry with the
 * same source, and rewrites the keys from 1.
 */
#include "settings/ImportSources.h"

#include <cstdio>

namespace qv {
namespace {

// Key("Source", 3) gives "Source3"; the stored numbering starts at 1.
std::string Key(const char* name, size_t number) {
    return name + std::to_string(number);
}

bool ParseCounts(const std::string& text, ImportRecord& record) {
    unsigned long long added = 0;
    unsigned long long listed = 0;
    unsigned long long skipped = 0;
    // Counts must yield all three numbers, as "12,3,0" gives added 12, alreadyListed 3,
    // notHostNames 0; otherwise the record is left untouched.
    if (std::sscanf(text.c_str(), "%llu,%llu,%llu", &added, &listed, &skipped) != 3) {
        return false;
    }
    record.added = static_cast<size_t>(added);
    record.alreadyListed = static_cast<size_t>(listed);
    record.notHostNames = static_cast<size_t>(skipped);
    return true;
}

}  // namespace

std::vector<ImportRecord> ReadImportSources(CProfileFile& settings) {
    std::vector<ImportRecord> records;
    for (size_t n = 1; n <= kImportSourcesKept; ++n) {
        ImportRecord record;
        record.source = settings.GetString(kImportSourcesSection, Key("Source", n).c_str(), "");
        // A missing or empty Source ends the list, so numbers after a gap are never read.
        if (record.source.empty()) {
            break;
        }
        record.time = settings.GetString(kImportSourcesSection, Key("Time", n).c_str(), "");
        // The result is ignored: unreadable counts leave the record's zeros in place.
        ParseCounts(settings.GetString(kImportSourcesSection, Key("Counts", n).c_str(), ""),
                    record);
        records.push_back(std::move(record));
    }
    return records;
}

bool RememberImportSource(CProfileFile& settings, const ImportRecord& record) {
    std::vector<ImportRecord> records{record};
    for (ImportRecord& earlier : ReadImportSources(settings)) {
        // The new record already takes one place, so at most kImportSourcesKept - 1 earlier
        // entries follow it, oldest dropped first.
        if (earlier.source != record.source && records.size() < kImportSourcesKept) {
            records.push_back(std::move(earlier));
        }
    }
    bool written = true;
    for (size_t i = 0; i < records.size(); ++i) {
        const ImportRecord& r = records[i];
        const std::string counts = std::to_string(r.added) + "," + std::to_string(r.alreadyListed) +
                                   "," + std::to_string(r.notHostNames);
        // Every write is tried even after one fails; `written` only tells whether all of them
        // succeeded.
        written = settings.WriteString(kImportSourcesSection, Key("Source", i + 1).c_str(),
                                       r.source.c_str()) != 0 &&
                  written;
        written = settings.WriteString(kImportSourcesSection, Key("Time", i + 1).c_str(),
                                       r.time.c_str()) != 0 &&
                  written;
        written = settings.WriteString(kImportSourcesSection, Key("Counts", i + 1).c_str(),
                                       counts.c_str()) != 0 &&
                  written;
    }
    return written;
}

}  // namespace qv
