#pragma once

#include <functional>
#include <optional>
#include <string>

namespace qv {

// The keys of section "Main" that every installed program's settings hold, read once: the
// start-up takes its decisions from these values and does not read them again, so a read
// that fails later can never stand in for them with a default.
struct MainSettings {
    bool passwordSet = false;      // "Set"
    bool requirePassword = false;  // "ReqPass"
};

// The value of a key of "Main" as stored; none when it is missing or could not be read.
using MainKeyReader = std::function<std::optional<std::string>(const char* key)>;

// The settings of an installed program: "Installed" true, "ReqPass" and "Set" each holding a
// value, and a "Password" when "Set" is true. None when any of that is missing, empty or
// could not be read: such a file is damaged, never a first run.
std::optional<MainSettings> ReadMainSettings(const MainKeyReader& read);

}  // namespace qv
