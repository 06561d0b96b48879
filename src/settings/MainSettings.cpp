#include "settings/MainSettings.h"

#include "settings/CProfileFile.h"
#include "settings/SettingsKeys.h"

namespace qv {

std::optional<MainSettings> ReadMainSettings(const MainKeyReader& read) {
    // An empty value reads as the default, and the default of these keys would offer a new
    // password or skip the password at start-up: it counts as missing.
    auto boolean = [&read](const char* key) -> std::optional<bool> {
        std::optional<std::string> value = read(key);
        if (!value || value->empty()) {
            return std::nullopt;
        }
        return CProfileFile::ParseBool(value->c_str(), 0) != 0;
    };
    std::optional<bool> installed = boolean(settings::kInstalledKey);
    if (!installed || !*installed) {
        return std::nullopt;
    }
    std::optional<bool> requirePassword = boolean(settings::kReqPassKey);
    std::optional<bool> passwordSet = boolean(settings::kSetKey);
    if (!requirePassword || !passwordSet) {
        return std::nullopt;
    }
    if (*passwordSet) {
        std::optional<std::string> password = read(settings::kPasswordKey);
        if (!password || password->empty()) {
            return std::nullopt;
        }
    }
    return MainSettings{*passwordSet, *requirePassword};
}

}  // namespace qv
