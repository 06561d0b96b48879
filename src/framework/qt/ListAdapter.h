#pragma once

#include <QAbstractListModel>
#include <functional>
#include <string_view>

#include "framework/ListModel.h"

namespace qv {

// Shows a ListModel in a Qt view without copying it: rows are read on demand.
class ListAdapter : public QAbstractListModel, public ListObserver {
public:
    ListAdapter(ListModel& list, bool expandTabs, QObject* parent);
    ~ListAdapter() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // As QAbstractListModel's, without its two virtual calls: a view's layout asks for every
    // row's index.
    QModelIndex index(int row, int column = 0,
                      const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The view's type-ahead (keyboardSearch) asks for the next row whose text starts with what
    // was typed: the list's own rule answers, over its bytes (a restriction by its site name,
    // not by the address every line starts with), with no QString made per row.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                          Qt::MatchFlags flags) const override;

    void ListReset() override;
    void LinesAppended(size_t first, size_t count) override;
    void LineDeleted(size_t index) override;
    void SelectionChanged(int index) override;

    // The text a row shows (tabs expanded where the list asks for it).
    QString RowText(int row) const;
    // The row with the most bytes, or -1 when there are none: a view sizes its width by that
    // line's text instead of measuring every line. Kept up to date as lines come and go.
    int LongestRow() const { return longestRow; }
    size_t LongestSize() const { return longestSize; }

    // Called when the model's selection changes, so the view can follow.
    std::function<void(int)> onSelectionChanged;
    // True while rows come and go: a current row the view moves meanwhile is its own choice,
    // not the user's (a view in single selection picks a neighbour of a removed row).
    bool ChangingRows() const { return changingRows; }

private:
    // A pass over the line sizes of rows [first, count) for a longer line than longestRow's.
    void FindLongestRow(size_t first);

    ListModel& list;
    bool expandTabs;
    int rows = 0;  // what the view has been told
    int longestRow = -1;
    size_t longestSize = 0;
    bool changingRows = false;
};

}  // namespace qv
