#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "settings/CProfileFile.h"

namespace qv {

// The blocklists imported last, kept in the settings file so a later refresh or command line
// can use them again: a section of its own (a name with a blank, which no restriction's
// section can have), newest first, numbered from 1:
//   [Import Sources]
//   Source1=the path or address as typed
//   Time1=2026-12-13 16:05
//   Counts1=new,already listed,not host names
inline constexpr const char* kImportSourcesSection = "Import Sources";
inline constexpr size_t kImportSourcesKept = 10;

struct ImportRecord {
    std::string source;
    std::string time;
    size_t added = 0;
    size_t alreadyListed = 0;
    size_t notHostNames = 0;
};

// The sources remembered, newest first (at most kImportSourcesKept).
std::vector<ImportRecord> ReadImportSources(CProfileFile& settings);
// Puts `record` first; an earlier import of the same source goes, and so does the oldest
// beyond kImportSourcesKept. False when a write failed.
bool RememberImportSource(CProfileFile& settings, const ImportRecord& record);

}  // namespace qv
