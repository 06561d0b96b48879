#include "domain/RestrictionList.h"

#include "domain/HostsLine.h"
#include "domain/SiteForms.h"
#include "platform/Text.h"

namespace qv {
namespace {

// Whether the line, without its trailing blanks and one trailing dot, ends with `name` (in
// lower case), in any case: a line that does not cannot hold any form of the site `name` is
// the base of. A look at the line's end, with nothing allocated, for every line of the list.
bool EndsWithName(std::string_view line, std::string_view name) {
    size_t end = line.size();
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t')) {
        --end;
    }
    if (end > 0 && line[end - 1] == '.') {
        --end;
    }
    if (end < name.size()) {
        return false;
    }
    return EqualsNoCase(line.substr(end - name.size(), name.size()), name);
}

}  // namespace

RestrictionList::Adding RestrictionList::Add(const std::string& ip, const std::string& url) {
    std::string line = ToLowerAscii(ip + " " + url);
    // The same entry with other blanks between its fields is the same restriction.
    std::string buffer;
    for (size_t i = 0; i < lines.Count(); ++i) {
        if (SameHostsEntry(lines.Line(i, buffer), line)) {
            return Adding::AlreadyListed;
        }
    }
    lines.Append(line);
    Changed(1);
    return Adding::Added;
}

void RestrictionList::Restore(std::string_view line) {
    if (lines.Append(ToLowerAscii(line))) {
        Changed(1);
    }
}

std::vector<std::string> RestrictionList::AddSite(const std::string& ip, const std::string& url) {
    const std::vector<std::string> forms = SiteForms(url);
    std::vector<std::string> wanted;
    wanted.reserve(forms.size());
    for (const std::string& form : forms) {
        wanted.push_back(ToLowerAscii(ip + " " + form));
    }
    // One pass over the list for every form.
    const std::string_view base = forms.front();
    std::vector<bool> listed(forms.size(), false);
    std::string buffer;
    for (size_t i = 0; i < lines.Count(); ++i) {
        std::string_view line = lines.Line(i, buffer);
        if (!EndsWithName(line, base)) {
            continue;
        }
        for (size_t k = 0; k < wanted.size(); ++k) {
            if (!listed[k] && SameHostsEntry(line, wanted[k])) {
                listed[k] = true;
            }
        }
    }
    std::vector<std::string> added;
    for (size_t k = 0; k < forms.size(); ++k) {
        if (!listed[k] && lines.Append(wanted[k])) {
            added.push_back(forms[k]);
            Changed(1);
        }
    }
    return added;
}

RestrictionList::OtherForms RestrictionList::OtherSiteForms(size_t index) const {
    HostsFields selected = SplitHostsLine(lines.Line(index));
    const std::vector<std::string> forms = SiteForms(selected.url);
    OtherForms others;
    if (forms.size() < 2) {
        return others;
    }
    const std::string ip = ToLowerAscii(selected.ip);
    const std::string own = SiteFormOf(selected.url);
    std::vector<bool> named(forms.size(), false);
    std::string buffer;
    for (size_t i = 0; i < lines.Count(); ++i) {
        if (i == index) {
            continue;
        }
        // Only a line that ends with the base name can hold a form of the site.
        const std::string_view line = lines.Line(i, buffer);
        if (!EndsWithName(line, forms.front())) {
            continue;
        }
        HostsFields fields = SplitHostsLine(line);
        if (ToLowerAscii(fields.ip) != ip) {
            continue;
        }
        const std::string url = SiteFormOf(fields.url);
        for (size_t k = 0; k < forms.size(); ++k) {
            if (url == forms[k] && forms[k] != own) {
                others.lines.push_back(i);
                named[k] = true;
                break;
            }
        }
    }
    for (size_t k = 0; k < forms.size(); ++k) {
        if (named[k]) {
            others.names.push_back(forms[k]);
        }
    }
    return others;
}

size_t RestrictionList::AppendLines(const ImportedLines& newLines) {
    lines.Reserve(lines.Count() + newLines.size());
    const size_t appended = lines.AppendAll(kImportHead, newLines.size(),
                                            [&newLines](size_t i) { return newLines.Name(i); });
    if (appended != 0) {
        Changed(appended);
    }
    return appended;
}

void RestrictionList::Remove(size_t index) {
    lines.Delete(index);
    Changed(1);
}

}  // namespace qv
