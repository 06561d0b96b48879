#include "domain/RestrictionList.h"

#include "domain/HostsLine.h"
#include "domain/SiteForms.h"
#include "platform/Text.h"

namespace qv {

RestrictionList::Adding RestrictionList::Add(const std::string& ip, const std::string& url) {
    std::string line = ToLowerAscii(ip + " " + url);
    // The same entry with other blanks between its fields is the same restriction.
    for (size_t i = 0; i < lines.Count(); ++i) {
        if (SameHostsEntry(lines.Line(i), line)) {
            return Adding::AlreadyListed;
        }
    }
    lines.Append(line);
    pendingChange = true;
    return Adding::Added;
}

std::vector<std::string> RestrictionList::AddSite(const std::string& ip, const std::string& url) {
    const std::vector<std::string> forms = SiteForms(url);
    std::vector<std::string> wanted;
    wanted.reserve(forms.size());
    for (const std::string& form : forms) {
        wanted.push_back(ToLowerAscii(ip + " " + form));
    }
    // One pass over the list for every form. Every form ends with the first (the base name):
    // a line that does not, after its trailing blanks, names none of them.
    const std::string_view base = forms.front();
    std::vector<bool> listed(forms.size(), false);
    for (size_t i = 0; i < lines.Count(); ++i) {
        std::string_view line = lines.Line(i);
        std::string_view trimmed = line.substr(0, line.find_last_not_of(" \t") + 1);
        if (trimmed.size() < base.size() || trimmed.substr(trimmed.size() - base.size()) != base) {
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
            pendingChange = true;
        }
    }
    return added;
}

std::vector<size_t> RestrictionList::OtherSiteForms(size_t index) const {
    HostsFields selected = SplitHostsLine(lines.Line(index));
    const std::vector<std::string> forms = SiteForms(selected.url);
    std::vector<size_t> others;
    if (forms.size() < 2) {
        return others;
    }
    const std::string ip = ToLowerAscii(selected.ip);
    const std::string own = SiteFormOf(selected.url);
    for (size_t i = 0; i < lines.Count(); ++i) {
        if (i == index) {
            continue;
        }
        HostsFields fields = SplitHostsLine(lines.Line(i));
        if (ToLowerAscii(fields.ip) != ip) {
            continue;
        }
        const std::string url = SiteFormOf(fields.url);
        for (const std::string& form : forms) {
            if (url == form && form != own) {
                others.push_back(i);
                break;
            }
        }
    }
    return others;
}

void RestrictionList::Remove(size_t index) {
    lines.Delete(index);
    pendingChange = true;
}

}  // namespace qv
