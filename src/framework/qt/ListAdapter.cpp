/*
 * Lets a Qt view show a ListModel by reading each row's text only when the view asks for it, and
 * turns the model's observer calls into Qt's begin/end row notifications. `rows` is the count the
 * view has been told; it bounds every lookup and changes only between a begin and its end. The row
 * with the most bytes is kept up to date across resets, appends and deletions, and changingRows is
 * true for the length of each notification.
 */
#include "framework/qt/ListAdapter.h"

#include <algorithm>

#include "framework/ListSearch.h"
#include "framework/qt/QtText.h"

namespace qv {

ListAdapter::ListAdapter(ListModel& list, bool expandTabs, QObject* parent)
    : QAbstractListModel(parent),
      list(list),
      expandTabs(expandTabs),
      rows(static_cast<int>(list.Count())) {
    // The destructor clears this again, so the model does not call back into a destroyed adapter.
    list.SetObserver(this);
    FindLongestRow(0);
}

ListAdapter::~ListAdapter() {
    list.SetObserver(nullptr);
}

int ListAdapter::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows;
}

QModelIndex ListAdapter::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || column != 0 || row < 0 || row >= rows) {
        return {};
    }
    return createIndex(row, 0);
}

QVariant ListAdapter::data(const QModelIndex& index, int role) const {
    // The tooltip is the whole line: one longer than the list is cut where it is shown.
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !index.isValid()) {
        return {};
    }
    QString text = RowText(index.row());
    // RowText gives a null string only for a row outside both `rows` and the list's count, which
    // becomes an empty QVariant.
    if (text.isNull()) {
        return {};
    }
    return text;
}

QString ListAdapter::RowText(int row) const {
    if (row < 0 || row >= rows || static_cast<size_t>(row) >= list.Count()) {
        return {};
    }
    std::string buffer;
    QString text = ToQt(list.Line(static_cast<size_t>(row), buffer));
    if (expandTabs && text.contains(QLatin1Char('\t'))) {
        // A list box's default tab stops: every 8 average characters.
        QString expanded;
        for (QChar c : text) {
            if (c == QLatin1Char('\t')) {
                // Pads to the next multiple of 8: with "ab" already written, 8 - 2 = 6 spaces put
                // the next character at column 8, and a tab at column 8 gives 8 spaces.
                expanded += QString(8 - expanded.size() % 8, QLatin1Char(' '));
            } else {
                expanded += c;
            }
        }
        return expanded;
    }
    // Never null: an empty line is a row with an empty text.
    return text.isNull() ? QString(QLatin1String("")) : text;
}

QModelIndexList ListAdapter::match(const QModelIndex& start, int role, const QVariant& value,
                                   int hits, Qt::MatchFlags flags) const {
    // Exactly what keyboardSearch asks; anything else is Qt's own search.
    const Qt::MatchFlags typeAhead = Qt::MatchStartsWith | Qt::MatchWrap;
    // Any other role, hit count or flags, or a start row the view has not been told of, falls back
    // to the base search.
    if (role != Qt::DisplayRole || hits != 1 || flags != typeAhead || !start.isValid() ||
        start.row() >= rows) {
        return QAbstractListModel::match(start, role, value, hits, flags);
    }
    const std::string typed = FromQt(value.toString());
    const int row = FindLineStartingWith(list, typed, static_cast<size_t>(start.row()));
    // A hit beyond the rows the view knows would give an index the view cannot show.
    if (row == kNoLine || row >= rows) {
        return {};
    }
    return {index(row)};
}

void ListAdapter::ListReset() {
    changingRows = true;
    beginResetModel();
    rows = static_cast<int>(list.Count());
    // The old longest row may no longer exist, so the whole list is scanned from nothing.
    longestRow = -1;
    longestSize = 0;
    FindLongestRow(0);
    endResetModel();
    changingRows = false;
}

void ListAdapter::LinesAppended(size_t first, size_t count) {
    if (count == 0) {
        return;
    }
    changingRows = true;
    // Qt's range is inclusive: first 10 and count 3 announce rows 10 to 12.
    beginInsertRows(QModelIndex(), static_cast<int>(first), static_cast<int>(first + count - 1));
    rows = static_cast<int>(list.Count());
    // Only the new lines can beat the longest row already found.
    FindLongestRow(first);
    endInsertRows();
    changingRows = false;
}

void ListAdapter::LineDeleted(size_t index) {
    changingRows = true;
    beginRemoveRows(QModelIndex(), static_cast<int>(index), static_cast<int>(index));
    rows = static_cast<int>(list.Count());
    const int removed = static_cast<int>(index);
    if (removed == longestRow) {
        // The longest line went: the next longest may be anywhere.
        longestRow = -1;
        longestSize = 0;
        FindLongestRow(0);
    } else if (removed < longestRow) {
        // Rows after the removed one move up by one.
        --longestRow;
    }
    endRemoveRows();
    changingRows = false;
}

void ListAdapter::FindLongestRow(size_t first) {
    const size_t count = std::min(list.Count(), static_cast<size_t>(rows));
    for (size_t i = first; i < count; ++i) {
        const size_t size = list.LineSize(i);
        // An empty list's first row wins even at size 0; with the strict test, equal sizes keep
        // the earlier row.
        if (longestRow < 0 || size > longestSize) {
            longestRow = static_cast<int>(i);
            longestSize = size;
        }
    }
}

void ListAdapter::SelectionChanged(int index) {
    if (onSelectionChanged) {
        onSelectionChanged(index);
    }
}

}  // namespace qv
