#pragma once

#include "domain/LineStore.h"
#include "framework/ListModel.h"

namespace qv {

// The window's restriction list box model as the lines of the restriction list: the list the
// user sees is the one the commands change and a save writes.
class ListModelLines : public LineStore {
public:
    explicit ListModelLines(ListModel& list) : list(list) {}

    size_t Count() const override { return list.Count(); }
    using LineStore::Line;
    std::string_view Line(size_t index, std::string& buffer) const override {
        return list.Line(index, buffer);
    }
    void LineParts(size_t index, std::string&, std::string_view& head,
                   std::string_view& rest) const override {
        list.LineParts(index, head, rest);
    }
    bool Append(std::string_view line) override { return list.Append(line); }
    void Reserve(size_t count) override { list.Reserve(count); }
    bool AppendParts(std::string_view head, std::string_view rest) override {
        return list.Append(head, rest);
    }
    size_t AppendAll(std::string_view head, size_t count,
                     const std::function<std::string_view(size_t)>& rest) override {
        return list.AppendAll(head, count, rest);
    }
    void Delete(size_t index) override { list.Delete(index); }

private:
    ListModel& list;
};

}  // namespace qv
