#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace qv::test {

// The length of the time in front of every log entry, with its space: "2003-03-07 09:05:00 ".
inline constexpr size_t kLogTimeLength = 20;

// `line` begins with a time of the entries' form, "yyyy-mm-dd hh:mm:ss ", every field in
// its range.
inline bool StartsWithLogTime(std::string_view line) {
    if (line.size() < kLogTimeLength) {
        return false;
    }
    const std::string_view form = "dddd-dd-dd dd:dd:dd ";
    for (size_t i = 0; i < form.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(line[i])) != 0;
        if (form[i] == 'd' ? !digit : line[i] != form[i]) {
            return false;
        }
    }
    auto number = [&line](size_t at, size_t length) {
        return std::stoi(std::string(line.substr(at, length)));
    };
    const int month = number(5, 2);
    const int day = number(8, 2);
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && number(11, 2) <= 23 &&
           number(14, 2) <= 59 && number(17, 2) <= 60;
}

// The log with the time taken off the front of every entry, so that a test compares what
// the entries say. The lines that carry no time of their own are the header, the empty lines
// and the start banners; any other line without a time is reported as a failure (and kept as
// it is, so the comparison that follows fails too). With `olderLines`, lines an earlier
// version wrote (no time) are let through.
inline std::string WithoutLogTimes(std::string_view log, bool olderLines = false) {
    std::string out;
    out.reserve(log.size());
    size_t at = 0;
    while (at < log.size()) {
        size_t end = log.find('\n', at);
        end = end == std::string_view::npos ? log.size() : end + 1;
        std::string_view line = log.substr(at, end - at);
        std::string_view text = line;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.remove_suffix(1);
        }
        if (StartsWithLogTime(line)) {
            line.remove_prefix(kLogTimeLength);
        } else if (!olderLines && !text.empty() && text != "Quorvex Log Created" &&
                   text.rfind("-== Program Started on ", 0) != 0) {
            ADD_FAILURE() << "a log entry without its time: \"" << text << "\"";
        }
        out += line;
        at = end;
    }
    return out;
}

}  // namespace qv::test
