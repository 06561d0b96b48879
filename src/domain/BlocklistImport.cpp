#include "domain/BlocklistImport.h"

#include "domain/HostNameInput.h"
#include "domain/HostsLine.h"
#include "domain/SiteForms.h"
#include "platform/HostNames.h"
#include "platform/Text.h"

namespace qv {

BlocklistImport::BlocklistImport(const LineStore& list, const std::vector<std::string>& hiddenLines,
                                 bool wholeSite, std::string ownName)
    : wholeSite(wholeSite), ownName(std::move(ownName)) {
    listed.reserve(list.Count() + hiddenLines.size());
    for (size_t i = 0; i < list.Count(); ++i) {
        Remember(list.Line(i));
    }
    for (const std::string& line : hiddenLines) {
        Remember(line);
    }
}

void BlocklistImport::Remember(std::string_view line) {
    if (IsCommentOrEmpty(line)) {
        return;
    }
    // The normal form, as Add compares: whatever blanks separate the fields, in any case.
    listed.insert(FormatHostsLine(ToLowerAscii(std::string(line))));
}

void BlocklistImport::Name(std::string_view name) {
    std::optional<std::string> host = CheckedUtf8HostName(name);
    // An address is no name, and the computer needs its own names.
    if (!host || IsIpAddress(*host) || IsOwnComputerName(*host, ownName)) {
        ++counts.notHostNames;
        return;
    }
    std::string lower = ToLowerAscii(*host);
    std::vector<std::string> forms;
    if (wholeSite) {
        forms = SiteForms(lower);
    } else {
        forms.push_back(std::move(lower));
    }
    size_t before = counts.added;
    for (const std::string& form : forms) {
        std::string line = std::string(kImportAddress) + " " + form;
        if (listed.insert(line).second) {
            newLines.push_back(std::move(line));
            ++counts.added;
        }
    }
    if (counts.added == before) {
        ++counts.alreadyListed;
    }
}

ImportResult ImportBlocklistFile(FileSystem& files, const std::string& path, const LineStore& list,
                                 const std::vector<std::string>& hiddenLines, bool wholeSite) {
    ImportResult result;
    std::unique_ptr<File> source = files.Open(path, {OpenMode::ReadExisting});
    if (!source) {
        result.failure = FailedCall("open", path);
        return result;
    }
    BlocklistImport import(list, hiddenLines, wholeSite, MachineHostName());
    BlocklistReadResult read = ReadBlocklist(*source, path, import);
    if (!read.read) {
        result.failure = read.failure;
        return result;
    }
    result.read = true;
    result.counts = import.Counts();
    result.newLines = std::move(import.NewLines());
    return result;
}

}  // namespace qv
