#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The lines of a restriction list, wherever they are kept: the list box model of a window,
// or plain memory for a program without one.
class LineStore {
public:
    virtual ~LineStore() = default;
    virtual size_t Count() const = 0;
    // The whole line without a copy where the store keeps it whole: a view of the store's
    // bytes, or of `buffer` when the line has to be put together (the list box keeps a
    // repeated address once; `buffer` may then hold more bytes than the line). Valid until the
    // store changes or `buffer` does.
    virtual std::string_view Line(size_t index, std::string& buffer) const = 0;
    // The whole line, as a copy.
    std::string Line(size_t index) const {
        std::string buffer;
        return std::string(Line(index, buffer));
    }
    // The line in two: `head`, an address and its blank that the store keeps once for this
    // line and others (empty when it keeps none), and the rest; the line is `head` + `rest`.
    // Views of the store's bytes or of `buffer`, valid until either changes.
    virtual void LineParts(size_t index, std::string& buffer, std::string_view& head,
                           std::string_view& rest) const {
        head = {};
        rest = Line(index, buffer);
    }
    // False, with nothing appended, when the store cannot hold the line whole.
    virtual bool Append(std::string_view line) = 0;
    // Makes room ahead for `count` lines in all (a hint: appends work without it).
    virtual void Reserve(size_t count) { (void)count; }
    // Appends the line `head` + `rest`, where `head` is an address and its blank.
    virtual bool AppendParts(std::string_view head, std::string_view rest) {
        std::string line;
        line.reserve(head.size() + rest.size());
        line.append(head).append(rest);
        return Append(line);
    }
    // Appends `count` lines, `head` + `rest(i)` each, as AppendParts would one by one; the
    // number appended.
    virtual size_t AppendAll(std::string_view head, size_t count,
                             const std::function<std::string_view(size_t)>& rest) {
        size_t appended = 0;
        for (size_t i = 0; i < count; ++i) {
            appended += AppendParts(head, rest(i)) ? 1 : 0;
        }
        return appended;
    }
    virtual void Delete(size_t index) = 0;
};

// Lines in memory, for the programs without a window.
class LineVector : public LineStore {
public:
    size_t Count() const override { return lines.size(); }
    using LineStore::Line;
    std::string_view Line(size_t index, std::string&) const override { return lines[index]; }
    bool Append(std::string_view line) override {
        lines.emplace_back(line);
        return true;
    }
    void Delete(size_t index) override {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
    }

private:
    std::vector<std::string> lines;
};

}  // namespace qv
