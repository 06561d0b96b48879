#pragma once

#include <QListView>
#include <QPersistentModelIndex>

namespace qv {

// A list view for lists of millions of rows that all have one height. QListView keeps a
// position per row and walks every row once at each layout, even with uniform item sizes;
// here every position is arithmetic on one row height, so a reset, an append, a delete or a
// resize costs the same for ten rows and for ten million, and only the rows in view are
// asked for their data.
//
// The row height comes from the delegate's size hint of the first row, measured once per
// font or style. The contents are as wide as the longest line: a ListAdapter names its row
// with the most bytes, and only that line's text is measured (with another model, the first
// row's width). It stays a QListView: one column, top to bottom, without wrapping, spacing,
// a grid, icon mode or hidden rows, which the lists of this program never use.
//
// No Q_OBJECT: the view adds no signals or slots, and keeps QListView's class name.
class UniformListView : public QListView {
public:
    explicit UniformListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void doItemsLayout() override;
    void reset() override;

    // The height of every row, 0 while there is nothing to measure.
    int RowHeight() const { return rowHeight; }
    // The width the rows are laid out to: the longest line's, without the viewport's.
    int ContentsWidth() const { return contentsWidth; }

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QSize viewportSizeHint() const override;

private:
    int Rows() const;
    QModelIndex Row(int row) const;
    bool PerItem() const { return verticalScrollMode() == ScrollPerItem; }
    // Content coordinates: row r covers [r * rowHeight, (r + 1) * rowHeight).
    qint64 ContentsHeight() const { return static_cast<qint64>(Rows()) * rowHeight; }
    // The row at a content y, or -1 above the first row and below the last.
    int RowAtContentY(qint64 y) const;
    // The rows a viewport rectangle touches, clamped to the list; false when none.
    bool RowsIn(const QRect& viewportRect, int& first, int& last) const;
    // Rows that fit whole into the viewport, at least one.
    int FullRows() const;
    bool Enabled(int row) const;
    void LaidOut() const;
    void Measure();
    void UpdateVerticalScrollBar();
    void UpdateHorizontalScrollBar();

    int rowHeight = 0;
    int contentsWidth = 0;
    // What contentsWidth was measured from: a row and its line's size.
    int measuredRow = -1;
    size_t measuredSize = 0;
    QPersistentModelIndex hover;
    // A click on a row partly in view scrolls it whole a moment later, unless the user
    // scrolled meanwhile (QListView stops that timer as it scrolls).
    bool scrolledSincePress = false;
    bool inTimer = false;
    QMetaObject::Connection rowsRemovedConnection;
};

}  // namespace qv
