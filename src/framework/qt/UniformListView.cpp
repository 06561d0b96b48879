/*
 * Lays out a one-column list by arithmetic on a single row height: row r spans content y from r *
 * rowHeight to (r + 1) * rowHeight, and lookups, scroll ranges, selection and painting all derive
 * from that. Measure sets rowHeight and contentsWidth and runs from doItemsLayout, which setModel,
 * rowsInserted, the rowsRemoved connection and font or style changes call; reset only drops the
 * cached measurement and lets QListView lay out later. Queries that answer from the layout
 * (visualRect, indexAt, scrollTo, moveCursor, setSelection) call LaidOut first so a pending layout
 * is done. With ScrollPerItem the vertical bar counts rows and verticalOffset turns them into
 * pixels; otherwise it counts pixels.
 */
#include "framework/qt/UniformListView.h"

#include <QAccessible>
#include <QCursor>
#include <QHoverEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <climits>

#include "framework/qt/ListAdapter.h"

namespace qv {
namespace {

// Narrows a 64-bit pixel value to int within half the int range, leaving room to add a viewport
// coordinate without overflow; ten million rows of 20 px (200,000,000) pass unchanged, a larger
// product stops at INT_MAX / 2.
int Clamped(qint64 value) {
    return static_cast<int>(std::clamp<qint64>(value, INT_MIN / 2, INT_MAX / 2));
}

}  // namespace

UniformListView::UniformListView(QWidget* parent) : QListView(parent) {
    setUniformItemSizes(true);
}

int UniformListView::Rows() const {
    const QAbstractItemModel* m = model();
    // No model, or no column under the root, counts as an empty list, so code that has seen Rows()
    // > 0 may use model() freely.
    if (m == nullptr || m->columnCount(rootIndex()) <= 0) {
        return 0;
    }
    return m->rowCount(rootIndex());
}

QModelIndex UniformListView::Row(int row) const {
    // Needs a model to be set.
    return model()->index(row, modelColumn(), rootIndex());
}

bool UniformListView::Enabled(int row) const {
    return (model()->flags(Row(row)) & Qt::ItemIsEnabled) != 0;
}

int UniformListView::RowAtContentY(qint64 y) const {
    if (y < 0 || rowHeight <= 0) {
        return -1;
    }
    // Integer division picks the row: with 20 px rows, y 0 to 19 is row 0 and y 45 is row 2; y at
    // or past Rows() * rowHeight gives -1.
    const qint64 row = y / rowHeight;
    return row < Rows() ? static_cast<int>(row) : -1;
}

bool UniformListView::RowsIn(const QRect& viewportRect, int& first, int& last) const {
    const int rows = Rows();
    if (rows <= 0 || rowHeight <= 0 || viewportRect.isEmpty()) {
        return false;
    }
    // Viewport y plus the offset is content y, in 64 bits so a large offset cannot overflow.
    const qint64 top = static_cast<qint64>(viewportRect.top()) + verticalOffset();
    const qint64 bottom = static_cast<qint64>(viewportRect.bottom()) + verticalOffset();
    if (bottom < 0) {
        return false;
    }
    // A top above the content starts at row 0. With 10 rows of 20 px, a viewport rect from 0 to 99
    // at offset 150 gives first 7 and last min(249 / 20, 9) = 9. A rect wholly below the last row
    // gives first greater than last, hence false.
    first = static_cast<int>(std::min<qint64>(std::max<qint64>(top, 0) / rowHeight, rows));
    last = static_cast<int>(std::min<qint64>(bottom / rowHeight, rows - 1));
    return first <= last;
}

int UniformListView::FullRows() const {
    // A 95 px viewport with 20 px rows fits 4 whole rows.
    return rowHeight <= 0 ? 1 : std::max(viewport()->height() / rowHeight, 1);
}

void UniformListView::Measure() {
    const int rows = Rows();
    // An empty list forgets the measured line so the next rows are measured in full; rowHeight is
    // kept.
    if (rows <= 0) {
        contentsWidth = 0;
        measuredRow = -1;
        measuredSize = 0;
        return;
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    if (rowHeight <= 0) {
        const QModelIndex first = Row(0);
        // The first row's hint stands for every row; at least 1 so the checks of rowHeight <= 0
        // elsewhere treat it as measured.
        rowHeight = std::max(itemDelegateForIndex(first)->sizeHint(option, first).height(), 1);
    }
    const auto* adapter = dynamic_cast<const ListAdapter*>(model());
    // Without a ListAdapter, or with a child as root, the first row's hint width is used on every
    // layout.
    if (adapter == nullptr || rootIndex().isValid()) {
        const QModelIndex first = Row(0);
        contentsWidth = itemDelegateForIndex(first)->sizeHint(option, first).width();
        return;
    }
    // Only the longest line is measured, as the delegate would size its row: the text a row
    // shows, in the view's font and style.
    const int longest = adapter->LongestRow();
    const size_t size = adapter->LongestSize();
    // Same row with the same byte size: the width cannot have changed, so the style call is
    // skipped. Callers set measuredRow to -1 to force a measurement.
    if (longest == measuredRow && size == measuredSize) {
        return;
    }
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = adapter->RowText(longest);
    contentsWidth =
        style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width();
    measuredRow = longest;
    measuredSize = size;
}

void UniformListView::setModel(QAbstractItemModel* newModel) {
    // The old model's connection goes first, so its removals no longer lay this view out.
    disconnect(rowsRemovedConnection);
    QListView::setModel(newModel);
    if (newModel != nullptr) {
        // After the rows are gone, not before: the layout needs the new count.
        rowsRemovedConnection = connect(newModel, &QAbstractItemModel::rowsRemoved, this,
                                        [this](const QModelIndex& parent) {
                                            // Only removals among the shown rows change the
                                            // layout.
                                            if (parent == rootIndex()) {
                                                doItemsLayout();
                                            }
                                        });
    }
    // A new model's longest line must be measured again.
    measuredRow = -1;
    measuredSize = 0;
    doItemsLayout();
}

void UniformListView::doItemsLayout() {
    // Before the base class, so the scroll bars it updates see the new height and width.
    Measure();
    // Not QListView's, which places every row: scroll bars and a repaint are all there is.
    QAbstractItemView::doItemsLayout();
}

void UniformListView::reset() {
    // Forces the longest line to be measured again at the next layout.
    measuredRow = -1;
    measuredSize = 0;
    // The hovered row may no longer exist after a reset.
    hover = QPersistentModelIndex();
    // Lays out later, as QListView does: a list cleared and filled again at once keeps its
    // place, as the scroll bars never see it empty.
    QListView::reset();
}

void UniformListView::LaidOut() const {
    // What QListView does before it answers from its layout: a layout due is done first.
    const_cast<UniformListView*>(this)->executeDelayedItemsLayout();
}

bool UniformListView::event(QEvent* event) {
    // Read before the base class handles the event.
    const bool remeasure =
        event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange;
    // The base applies the change first, so Measure reads the new font and style.
    const bool result = QListView::event(event);
    if (remeasure) {
        // Zeroed so Measure asks the delegate for the row height again.
        rowHeight = 0;
        measuredRow = -1;
        measuredSize = 0;
        doItemsLayout();
    }
    return result;
}

bool UniformListView::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
            // Kept for paintEvent's State_MouseOver; over empty space below the rows indexAt gives
            // an invalid index, so nothing is hovered.
            hover = indexAt(static_cast<QHoverEvent*>(event)->position().toPoint());
            break;
        case QEvent::HoverLeave:
            hover = QPersistentModelIndex();
            break;
        default:
            break;
    }
    return QListView::viewportEvent(event);
}

void UniformListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                  const QList<int>& roles) {
    // Only a change covering the measured longest row can change contentsWidth; measuredRow -1
    // never matches, so other changes skip the measurement. updateGeometries then fits the
    // horizontal bar to the new width.
    if (topLeft.isValid() && bottomRight.isValid() && measuredRow >= topLeft.row() &&
        measuredRow <= bottomRight.row()) {
        measuredRow = -1;
        Measure();
        updateGeometries();
    }
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void UniformListView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    // An insertion under the shown root may bring a new longest row and always changes the
    // vertical range.
    if (parent == rootIndex()) {
        doItemsLayout();
    }
}

void UniformListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    // The layout follows on rowsRemoved (see setModel).
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
}

void UniformListView::resizeEvent(QResizeEvent* event) {
    // The base handler refits the scroll bars through updateGeometries.
    QAbstractItemView::resizeEvent(event);
}

void UniformListView::updateGeometries() {
    // Nothing to scroll: both ranges are empty and the offsets stay 0.
    if (geometry().isEmpty() || Rows() <= 0 || rowHeight <= 0) {
        horizontalScrollBar()->setRange(0, 0);
        verticalScrollBar()->setRange(0, 0);
    } else {
        // Each bar decides whether the other is wanted from the contents, not from the other bar's
        // state, so the order of these two calls does not change the result.
        UpdateHorizontalScrollBar();
        UpdateVerticalScrollBar();
    }
    QAbstractItemView::updateGeometries();
}

void UniformListView::UpdateVerticalScrollBar() {
    QScrollBar* bar = verticalScrollBar();
    const int rows = Rows();
    const int height = viewport()->height();
    const qint64 contents = ContentsHeight();
    if (PerItem()) {
        // One step per row; a page is the rows that fit whole.
        bar->setSingleStep(1);
        // Everything fits: the page step covers every row and the range is empty.
        if (contents <= height) {
            bar->setPageStep(rows + 1);
            bar->setRange(0, 0);
        } else {
            // None in a view lower than a row, as with QListView.
            const int page = height / rowHeight;
            // A 95 px viewport with 20 px rows pages by 4; with 100 rows the range is 0 to 96, and
            // value 96 puts rows 96 to 99 in view.
            bar->setPageStep(page);
            bar->setRange(0, std::max(rows - page, 0));
        }
        return;
    }
    // Per pixel: an arrow click moves one row, a page one viewport height.
    bar->setSingleStep(rowHeight);
    bar->setPageStep(height);
    // Both bars as needed: a bar that shows only because the other takes room would make
    // them show and hide each other in turn, so such a bar is left out.
    const bool bothAsNeeded = verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
                              horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
    // The viewport size with no scroll bar shown.
    const QSize room = maximumViewportSize();
    const bool horizontalWanted = contentsWidth > room.width();
    // A horizontal bar that will show takes its height from the room for rows.
    const int roomHeight = horizontalWanted
                               ? room.height() - horizontalScrollBar()->sizeHint().height()
                               : room.height();
    if (bothAsNeeded && contents <= roomHeight) {
        bar->setRange(0, 0);
    } else {
        // A range in pixels: 1000 rows of 20 px in a 400 px viewport give 0 to 19,600.
        bar->setRange(0, Clamped(std::max<qint64>(contents - height, 0)));
    }
}

void UniformListView::UpdateHorizontalScrollBar() {
    QScrollBar* bar = horizontalScrollBar();
    const int width = viewport()->width();
    // No bar, so the offset stays at 0 from the left.
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
        bar->setRange(0, 0);
        return;
    }
    // A step of a few characters: QListView's, a whole row's width, would cross the widest
    // line in one click.
    bar->setSingleStep(std::max(fontMetrics().averageCharWidth() * 4, 1));
    bar->setPageStep(width);
    const bool bothAsNeeded = verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
                              horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
    const QSize room = maximumViewportSize();
    // Whether the vertical bar will show, from the contents height alone.
    const bool verticalWanted = ContentsHeight() > room.height();
    const int roomWidth =
        verticalWanted ? room.width() - verticalScrollBar()->sizeHint().width() : room.width();
    if (bothAsNeeded && contentsWidth <= roomWidth) {
        bar->setRange(0, 0);
    } else {
        // Contents 1200 px wide in an 800 px viewport give a range of 0 to 400.
        bar->setRange(0, std::max(contentsWidth - width, 0));
    }
}

int UniformListView::horizontalOffset() const {
    const QScrollBar* bar = horizontalScrollBar();
    // Right to left the bar is mirrored: value 0 gives the largest offset and the maximum gives 0.
    return isRightToLeft() ? bar->maximum() - bar->value() : bar->value();
}

int UniformListView::verticalOffset() const {
    const int value = verticalScrollBar()->value();
    if (!PerItem()) {
        return value;
    }
    // Per item the value counts rows, clamped to 0 to Rows() first: value 7 with 20 px rows is an
    // offset of 140 px.
    return Clamped(static_cast<qint64>(std::clamp(value, 0, std::max(Rows(), 0))) * rowHeight);
}

void UniformListView::scrollContentsBy(int dx, int dy) {
    if (isRightToLeft()) {
        // Mirrored to match horizontalOffset in a right-to-left layout.
        dx = -dx;
    }
    // Per item, the vertical bar counts rows.
    const qint64 pixels = PerItem() ? static_cast<qint64>(dy) * rowHeight : dy;
    // A shift taller than the viewport leaves no pixels to reuse, so the whole viewport repaints.
    if (pixels > viewport()->height() || -pixels > viewport()->height()) {
        viewport()->update();
    } else {
        viewport()->scroll(dx, static_cast<int>(pixels));
    }
    // Read by scrollTo, which then drops the scroll the click's timer would make.
    scrolledSincePress = true;
    // The rows moved under a still mouse.
    if (hover.isValid()) {
        hover = indexAt(viewport()->mapFromGlobal(QCursor::pos()));
    }
}

void UniformListView::mousePressEvent(QMouseEvent* event) {
    // Each press starts afresh: until the next scroll, the timer after the click may still scroll
    // its row into view.
    scrolledSincePress = false;
    QListView::mousePressEvent(event);
}

void UniformListView::timerEvent(QTimerEvent* event) {
    // Lets scrollTo tell calls from the view's timers apart from calls by the program.
    inTimer = true;
    QListView::timerEvent(event);
    inTimer = false;
}

QRect UniformListView::visualRect(const QModelIndex& index) const {
    LaidOut();
    // Only indexes of this model, under the shown root, in the shown column and within the rows
    // have a place; anything else gets an empty rectangle.
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() ||
        index.column() != modelColumn() || rowHeight <= 0 || index.row() >= Rows()) {
        return {};
    }
    // Every row is as wide as the contents, and at least as wide as the view.
    const qint64 y = static_cast<qint64>(index.row()) * rowHeight - verticalOffset();
    // Row 12 of 20 px rows at an offset of 200 gets y 40; the horizontal offset shifts the row
    // left as the bar moves right.
    return QRect(-horizontalOffset(), Clamped(y), std::max(contentsWidth, viewport()->width()),
                 rowHeight);
}

QModelIndex UniformListView::indexAt(const QPoint& point) const {
    LaidOut();
    if (model() == nullptr) {
        return {};
    }
    // The row comes from content y; the visualRect test then rejects a point left or right of the
    // row's span.
    const int row = RowAtContentY(static_cast<qint64>(point.y()) + verticalOffset());
    if (row < 0) {
        return {};
    }
    const QModelIndex index = Row(row);
    return visualRect(index).contains(point) ? index : QModelIndex();
}

void UniformListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // Of the view's timers only the one after a click scrolls to a row.
    if (inTimer && scrolledSincePress) {
        return;
    }
    // Laid out first, so visualRect reflects the current row height and offsets.
    LaidOut();
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != modelColumn()) {
        return;
    }
    const QRect rect = visualRect(index);
    if (!rect.isValid()) {
        return;
    }
    const QRect area = viewport()->rect();
    // Already whole in view: only a repaint of the row.
    if (hint == EnsureVisible && area.contains(rect)) {
        viewport()->update(rect);
        return;
    }
    // EnsureVisible becomes top or bottom placement after the edge the row crosses.
    const bool above = hint == EnsureVisible && rect.top() < area.top();
    const bool below = hint == EnsureVisible && rect.bottom() > area.bottom();
    QScrollBar* bar = verticalScrollBar();
    int value = bar->value();
    if (PerItem()) {
        if (above) {
            hint = PositionAtTop;
        } else if (below) {
            hint = PositionAtBottom;
        }
        const int row = index.row();
        // The rows that fit whole from the top of the view down to this one.
        const int fit = std::max(std::min(area.height() / rowHeight, row + 1), 1);
        switch (hint) {
            case PositionAtTop:
                value = row;
                break;
            case PositionAtBottom:
                // A 95 px view of 20 px rows fits 4: row 10 at the bottom gives value 7, showing
                // rows 7 to 10; row 2 fits only 3, giving value 0.
                value = row - fit + 1;
                break;
            case PositionAtCenter:
                // Row 10 with 4 fitting rows gives value 8, showing rows 8 to 11.
                value = row - fit / 2;
                break;
            // EnsureVisible for a row within the view's height whose rectangle is only wider than
            // the view keeps the value.
            default:
                break;
        }
    } else if (hint == PositionAtTop || above) {
        // Per pixel, rect.top() is how far to move so the row's top meets the view's top.
        value += rect.top();
    } else if (hint == PositionAtBottom || below) {
        // Brings the row's bottom to the view's bottom, but never past its top for a row taller
        // than the view.
        value += std::min(rect.top(), rect.bottom() - area.height() + 1);
    } else if (hint == PositionAtCenter) {
        value += rect.top() - (area.height() - rect.height()) / 2;
    }
    // The scroll bar clamps the value to its range, so a negative value from a row near the top
    // ends at 0.
    bar->setValue(value);
}

QModelIndex UniformListView::moveCursor(CursorAction cursorAction,
                                        Qt::KeyboardModifiers modifiers) {
    LaidOut();
    const int rows = Rows();
    // forward gives the first enabled row from row on, or -1 past the end; backward the last
    // enabled row at or before row, or -1 before the start.
    auto forward = [&](int row) {
        while (row < rows && !Enabled(row)) {
            ++row;
        }
        return row < rows ? row : -1;
    };
    auto backward = [&](int row) {
        while (row >= 0 && !Enabled(row)) {
            --row;
        }
        return row;
    };
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        // With no current row, any move goes to the first enabled row.
        const int row = rows > 0 ? forward(0) : -1;
        return row < 0 ? QModelIndex() : Row(row);
    }
    const int row = current.row();
    switch (cursorAction) {
        case MoveUp:
        case MovePrevious: {
            const int up = backward(row - 1);
            // No enabled row above: the cursor stays where it is.
            return up < 0 ? current : Row(up);
        }
        case MoveDown:
        case MoveNext: {
            const int down = forward(row + 1);
            return down < 0 ? current : Row(down);
        }
        case MovePageUp:
        case MovePageDown: {
            // A viewport no taller than one row pages by single rows.
            if (rowHeight <= 0 || rowHeight >= viewport()->height()) {
                return moveCursor(cursorAction == MovePageUp ? MoveUp : MoveDown, modifiers);
            }
            // To the far row of the page that starts (or ends) at the current one: the
            // current row stays in view, as QListView moves.
            const int page = FullRows();
            // With 4 rows per page, from row 10 Page Up goes to row 7 and Page Down to row 13,
            // clamped to the list.
            return Row(cursorAction == MovePageUp ? std::max(row - page + 1, 0)
                                                  : std::min(row + page - 1, rows - 1));
        }
        case MoveHome:
            return Row(0);
        case MoveEnd:
            return Row(rows - 1);
        case MoveLeft:
        case MoveRight:
            // One column: nothing beside a row.
            break;
    }
    return current;
}

void UniformListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    LaidOut();
    QItemSelectionModel* selections = selectionModel();
    if (selections == nullptr || model() == nullptr) {
        return;
    }
    // The row under a viewport point, wherever it is across (rows reach to the right).
    auto rowAt = [this](const QPoint& point) {
        // Left of where rows start is no row; rows reach without end to the right.
        if (static_cast<qint64>(point.x()) + horizontalOffset() < 0) {
            return -1;
        }
        return RowAtContentY(static_cast<qint64>(point.y()) + verticalOffset());
    };
    QItemSelection selection;
    int first = -1;
    int last = -1;
    if (rect.width() == 1 && rect.height() == 1) {
        // A click: the row under it.
        first = last = rowAt(rect.topLeft());
    } else if (state() == DragSelectingState) {
        // A rubber band: every row it touches.
        const QRect band = rect.normalized();
        // A band wholly left of the rows selects nothing.
        if (static_cast<qint64>(band.right()) + horizontalOffset() < 0 ||
            !RowsIn(band, first, last)) {
            first = last = -1;
        }
    } else {
        // Keys and shift-clicks: the rows from one corner's row to the other's.
        first = rowAt(rect.topLeft());
        last = rowAt(rect.bottomRight());
        // An end outside the list or on a disabled row selects nothing; corners given bottom-up
        // are put in order.
        if (first < 0 || last < 0 || !Enabled(first) || !Enabled(last)) {
            first = last = -1;
        } else if (first > last) {
            std::swap(first, last);
        }
    }
    // A click on a disabled row selects nothing.
    if (first >= 0 && first == last && !Enabled(first)) {
        first = last = -1;
    }
    if (first >= 0) {
        selection.select(Row(first), Row(last));
    }
    // An empty selection still goes through, so a clearing command still takes effect.
    selections->select(selection, command);
}

QRegion UniformListView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    int first = 0;
    int last = 0;
    // Nothing in view: an empty region whatever is selected.
    if (!RowsIn(viewport()->rect(), first, last)) {
        return region;
    }
    // One rectangle per range, cut to the rows in view: a range may hold a million rows.
    for (const QItemSelectionRange& range : selection) {
        // Ranges that miss the shown column draw nothing.
        if (!range.isValid() || range.left() > modelColumn() || range.right() < modelColumn()) {
            continue;
        }
        const int top = std::max(range.top(), first);
        const int bottom = std::min(range.bottom(), last);
        if (top <= bottom) {
            // The rows are stacked without gaps, so the union of the first and last visible rows'
            // rectangles covers every row between.
            region += visualRect(Row(top)).united(visualRect(Row(bottom)));
        }
    }
    return region;
}

// Every row keeps its arithmetic place.
bool UniformListView::isIndexHidden(const QModelIndex&) const {
    return false;
}

void UniformListView::selectionChanged(const QItemSelection& selected,
                                       const QItemSelection& deselected) {
#if QT_CONFIG(accessibility)
    // QListView's announcement, with the row as the child: no row is hidden.
    if (QAccessible::isActive()) {
        // For each side, only the first range's top-left row is announced.
        const QModelIndex in =
            selected.isEmpty() ? QModelIndex() : QModelIndex(selected.first().topLeft());
        if (in.isValid()) {
            QAccessibleEvent event(this, QAccessible::SelectionAdd);
            event.setChild(in.row());
            QAccessible::updateAccessibility(&event);
        }
        const QModelIndex out =
            deselected.isEmpty() ? QModelIndex() : QModelIndex(deselected.first().topLeft());
        if (out.isValid()) {
            QAccessibleEvent event(this, QAccessible::SelectionRemove);
            event.setChild(out.row());
            QAccessible::updateAccessibility(&event);
        }
    }
#endif
    QAbstractItemView::selectionChanged(selected, deselected);
}

void UniformListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
#if QT_CONFIG(accessibility)
    // Announced only while the view has focus.
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
#endif
    QAbstractItemView::currentChanged(current, previous);
}

QSize UniformListView::viewportSizeHint() const {
    if (Rows() <= 0 || rowHeight <= 0) {
        return QAbstractItemView::viewportSizeHint();
    }
    // The whole contents: contentsWidth by Rows() * rowHeight, clamped to int.
    return QSize(contentsWidth, Clamped(ContentsHeight()));
}

void UniformListView::paintEvent(QPaintEvent* event) {
    int first = 0;
    int last = 0;
    // Only rows the damaged area touches are painted; an area below the last row paints none.
    if (model() == nullptr || itemDelegate() == nullptr || !RowsIn(event->rect(), first, last)) {
        return;
    }
    // As QListView paints its rows, for the rows the area touches.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QPainter painter(viewport());
    const QModelIndex current = currentIndex();
    const QItemSelectionModel* selections = selectionModel();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    // The view's state, restored at the start of each row.
    const QStyle::State state = option.state;
    const bool enabled = (state & QStyle::State_Enabled) != 0;
    const bool editing = this->state() == EditingState;
    const bool alternate = alternatingRowColors();
    const int maxWidth = std::max(viewport()->width(), contentsWidth);
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = Row(row);
        option.rect = visualRect(index);
        option.rect.setWidth(std::min(maxWidth, option.rect.width()));
        // Reset per row so the previous row's flags do not carry over.
        option.state = state;
        if (selections != nullptr && selections->isSelected(index)) {
            option.state |= QStyle::State_Selected;
        }
        // In an enabled view a disabled row draws with the disabled palette; in a disabled view
        // every row keeps the view's state.
        if (enabled) {
            if ((model()->flags(index) & Qt::ItemIsEnabled) == 0) {
                option.state &= ~QStyle::State_Enabled;
                option.palette.setCurrentColorGroup(QPalette::Disabled);
            } else {
                option.palette.setCurrentColorGroup(QPalette::Normal);
            }
        }
        if (focus && current == index) {
            option.state |= QStyle::State_HasFocus;
            if (editing) {
                option.state |= QStyle::State_Editing;
            }
        }
        option.state.setFlag(QStyle::State_MouseOver, index == hover);
        if (alternate) {
            // Odd rows are the alternate ones; the row panel is drawn with the selected flag off,
            // and the flag comes back for the delegate.
            option.features.setFlag(QStyleOptionViewItem::Alternate, (row & 1) != 0);
            const QStyle::State kept = option.state;
            option.state &= ~QStyle::State_Selected;
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
            option.state = kept;
        }
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

}  // namespace qv
