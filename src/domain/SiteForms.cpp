#include "domain/SiteForms.h"

#include "platform/Text.h"

namespace qv {
namespace {

bool IsLabelCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Dot-separated labels, none empty, of label characters only (the name is in lower case).
bool LabelsOnly(std::string_view name, size_t& dots) {
    dots = 0;
    // Leading, trailing or doubled dots would each mean an empty label.
    if (name.empty() || name.front() == '.' || name.back() == '.') {
        return false;
    }
    char previous = '\0';
    for (char c : name) {
        if (c == '.') {
            if (previous == '.') {
                return false;
            }
            ++dots;
        } else if (!IsLabelCharacter(c)) {
            return false;
        }
        previous = c;
    }
    return true;
}

bool LastLabelAllDigits(std::string_view name) {
    // With no dot, rfind gives npos and npos + 1 wraps to 0, so the whole name is the last label.
    std::string_view last = name.substr(name.rfind('.') + 1);
    for (char c : last) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string SiteFormOf(std::string_view name) {
    if (!name.empty() && name.back() == '.') {
        name.remove_suffix(1);
    }
    return ToLowerAscii(std::string(name));
}

std::vector<std::string> SiteForms(std::string_view name) {
    const std::string whole = SiteFormOf(name);
    std::string_view base = whole;
    bool prefixed = false;
    for (std::string_view prefix : {std::string_view("www."), std::string_view("m.")}) {
        if (base.starts_with(prefix)) {
            base.remove_prefix(prefix.size());
            prefixed = true;
            break;
        }
    }
    size_t dots = 0;
    const bool site =
        LabelsOnly(base, dots) && !LastLabelAllDigits(base) && (prefixed ? dots >= 1 : dots == 1);
    if (!site) {
        return {whole};
    }
    std::string bare(base);
    return {bare, "www." + bare, "m." + bare};
}

}  // namespace qv
