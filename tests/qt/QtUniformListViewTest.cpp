// The list box's view, which lays out by one row height instead of placing every row: on a
// list of a million lines it asks only the rows in view, whatever happens to the list; and
// with a QListView over the same lines beside it, at the same size, it answers, scrolls,
// moves with the keys and paints as that QListView does. Its contents are as wide as the
// longest line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "framework/ListModel.h"
#include "framework/qt/ListAdapter.h"
#include "framework/qt/UniformListView.h"

namespace qv {
namespace {

std::string Line(int i) {
    return "0.0.0.0 host" + std::to_string(i) + ".example";
}

// The list filled as the program fills it: cleared, then one batch.
void Fill(ListModel& list, int count) {
    list.Clear();
    list.BeginBatch();
    for (int i = 0; i < count; ++i) {
        list.Append(Line(i));
    }
    list.EndBatch();
}

// An adapter that counts what a view asks of it.
class CountingAdapter : public ListAdapter {
public:
    using ListAdapter::ListAdapter;

    QModelIndex index(int row, int column = 0,
                      const QModelIndex& parent = QModelIndex()) const override {
        ++indexCalls;
        return ListAdapter::index(row, column, parent);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        rowsAsked.insert(index.row());
        return ListAdapter::data(index, role);
    }
    void Forget() {
        indexCalls = 0;
        rowsAsked.clear();
    }

    mutable long indexCalls = 0;
    mutable std::set<int> rowsAsked;
};

// The list box as the form makes it.
void AsTheFormMakesIt(QListView& view, QAbstractItemModel* model) {
    view.setModel(model);
    view.setUniformItemSizes(true);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view.resize(320, 200);
}

void Settle(QWidget& view) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QApplication::processEvents();
}

// -- Only the rows in view ---------------------------------------------------------------

class LargeList : public testing::Test {
protected:
    static constexpr int kLines = 1000000;

    void SetUp() override { Fill(list, kLines); }

    void Show() {
        AsTheFormMakesIt(view, &adapter);
        view.show();
        Settle(view);
    }

    // After `action`: every row asked for its data is in view (and the first row, where the
    // row height is measured again), the rows in view were asked (so the view did paint),
    // and the model's index() was not called per row.
    void ExpectOnlyRowsInView(const char* what, const std::function<void()>& action,
                              bool firstRowToo = false) {
        SCOPED_TRACE(what);
        adapter.Forget();
        action();
        QApplication::processEvents();
        view.viewport()->repaint();
        const int rowHeight = view.RowHeight();
        ASSERT_GT(rowHeight, 0);
        // Per item, the bar counts rows.
        ASSERT_EQ(view.verticalScrollMode(), QAbstractItemView::ScrollPerItem);
        const int first = view.verticalScrollBar()->value();
        const int last =
            std::min(first + view.viewport()->height() / rowHeight, view.model()->rowCount() - 1);
        ASSERT_FALSE(adapter.rowsAsked.empty()) << "nothing painted";
        if (firstRowToo && first > 0) {
            adapter.rowsAsked.erase(0);
        }
        ASSERT_FALSE(adapter.rowsAsked.empty());
        EXPECT_GE(*adapter.rowsAsked.begin(), first);
        EXPECT_LE(*adapter.rowsAsked.rbegin(), last);
        EXPECT_TRUE(adapter.rowsAsked.count(first) == 1) << "row " << first << " not painted";
        EXPECT_LT(adapter.indexCalls, 50L * (last - first + 1))
            << "rows in view " << first << " to " << last;
    }

    ListModel list;
    CountingAdapter adapter{list, false, nullptr};
    UniformListView view;
};

TEST_F(LargeList, OnlyTheRowsInViewAreAskedForWhatTheyShow) {
    ExpectOnlyRowsInView("shown", [&] { Show(); });
    ExpectOnlyRowsInView("scrolled to the middle", [&] {
        view.scrollTo(adapter.index(kLines / 2, 0), QAbstractItemView::PositionAtCenter);
    });
    ExpectOnlyRowsInView("filled again while in the middle", [&] { Fill(list, kLines); });
    ExpectOnlyRowsInView("a line appended at the end, and shown", [&] {
        list.Append("0.0.0.0 added.example");
        view.setCurrentIndex(adapter.index(kLines, 0));
    });
    ExpectOnlyRowsInView("a line deleted in view", [&] {
        list.Delete(static_cast<size_t>(view.verticalScrollBar()->value() + 2));
    });
    ExpectOnlyRowsInView("resized", [&] { view.resize(500, 420); });
    ExpectOnlyRowsInView("Page Up", [&] { QTest::keyClick(&view, Qt::Key_PageUp); });
    ExpectOnlyRowsInView("Home", [&] { QTest::keyClick(&view, Qt::Key_Home); });
    ExpectOnlyRowsInView("the longest line appended and deleted", [&] {
        list.Append(std::string(300, 'x'));
        list.Delete(list.Count() - 1);
    });
    ExpectOnlyRowsInView(
        "a larger font",
        [&] {
            QFont font = view.font();
            font.setPointSize(font.pointSize() + 4);
            view.setFont(font);
        },
        true);
}

// -- Beside a QListView ------------------------------------------------------------------

// Both views over the same lines, at the same size, short lines only (QListView sizes its
// contents by one row's width; narrower than the view, both rows span the view).
class BesideQListView : public testing::Test {
protected:
    void Make(int lines) {
        ours.setModel(nullptr);
        theirs.setModel(nullptr);
        adapter.reset();
        list.Clear();
        for (int i = 0; i < lines; ++i) {
            list.Append(Line(i));
        }
        adapter = std::make_unique<ListAdapter>(list, false, nullptr);
        AsTheFormMakesIt(ours, adapter.get());
        AsTheFormMakesIt(theirs, adapter.get());
        theirs.move(ours.width() + 10, 0);
        window.resize(2 * ours.width() + 10, ours.height());
        window.show();
        Settle(window);
    }

    void ScrollBoth(int value) {
        ours.verticalScrollBar()->setValue(value);
        theirs.verticalScrollBar()->setValue(value);
        QApplication::processEvents();
    }

    void ExpectSameBars() {
        for (auto bar :
             {&QAbstractScrollArea::verticalScrollBar, &QAbstractScrollArea::horizontalScrollBar}) {
            const QScrollBar* a = (ours.*bar)();
            const QScrollBar* b = (theirs.*bar)();
            SCOPED_TRACE(a->orientation() == Qt::Vertical ? "vertical bar" : "horizontal bar");
            EXPECT_EQ(a->minimum(), b->minimum());
            EXPECT_EQ(a->maximum(), b->maximum());
            if (b->maximum() > 0) {
                // With nothing to scroll, QListView leaves the page as it was.
                EXPECT_EQ(a->pageStep(), b->pageStep());
            }
            EXPECT_EQ(a->value(), b->value());
            EXPECT_EQ(a->isVisible(), b->isVisible());
        }
        EXPECT_EQ(ours.viewport()->size(), theirs.viewport()->size());
    }

    ~BesideQListView() override {
        // The views go before the adapter they show.
        ours.setModel(nullptr);
        theirs.setModel(nullptr);
    }

    ListModel list;
    std::unique_ptr<ListAdapter> adapter;
    // One window, so that both are active or not alike.
    QWidget window;
    UniformListView ours{&window};
    QListView theirs{&window};
};

TEST_F(BesideQListView, RowsAndPointsAgree) {
    struct Case {
        int lines;
        int value;  // of the vertical bar
    };
    for (const Case& c :
         {Case{5, 0}, Case{1000, 0}, Case{1000, 1}, Case{1000, 437}, Case{1000, 1000}}) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines, scrolled to " << c.value);
        Make(c.lines);
        ScrollBoth(c.value);
        ExpectSameBars();
        const int top = ours.verticalScrollBar()->value();
        for (int row : {0, top - 1, top, top + 1, top + 12, top + 13, top + 14, c.lines - 1}) {
            if (row < 0 || row >= c.lines) {
                continue;
            }
            SCOPED_TRACE(testing::Message() << "row " << row);
            const QModelIndex index = adapter->index(row, 0);
            const QRect rect = ours.visualRect(index);
            EXPECT_EQ(rect, theirs.visualRect(index));
            // Each pixel row of a row's rectangle is that row, up to its last pixel.
            for (QPoint point : {rect.topLeft(), rect.center(), rect.bottomRight(),
                                 QPoint(ours.viewport()->width() - 1, rect.top())}) {
                if (ours.viewport()->rect().contains(point)) {
                    EXPECT_EQ(ours.indexAt(point), index) << point.x() << "," << point.y();
                    EXPECT_EQ(theirs.indexAt(point), index) << point.x() << "," << point.y();
                }
            }
        }
        // Below the last row there is none.
        const QRect lastRect = ours.visualRect(adapter->index(c.lines - 1, 0));
        const QPoint below(1, lastRect.bottom() + 1);
        if (ours.viewport()->rect().contains(below)) {
            EXPECT_FALSE(ours.indexAt(below).isValid());
            EXPECT_FALSE(theirs.indexAt(below).isValid());
        }
        // A click picks the row under it.
        const int clicked = std::min(top + 3, c.lines - 1);
        const QPoint at = ours.visualRect(adapter->index(clicked, 0)).center();
        QTest::mouseClick(ours.viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(ours.currentIndex().row(), clicked);
        EXPECT_EQ(ours.selectionModel()->selectedRows(), QModelIndexList{ours.currentIndex()});
    }
}

TEST_F(BesideQListView, KeysMoveTheCurrentRowAsQListViewDoes) {
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
    };
    const Key keys[] = {{Qt::Key_Down, {}, "Down"},
                        {Qt::Key_Up, {}, "Up"},
                        {Qt::Key_PageDown, {}, "Page Down"},
                        {Qt::Key_PageUp, {}, "Page Up"},
                        {Qt::Key_Home, {}, "Home"},
                        {Qt::Key_End, {}, "End"},
                        {Qt::Key_Down, Qt::ControlModifier, "Ctrl+Down"},
                        {Qt::Key_PageDown, Qt::ControlModifier, "Ctrl+Page Down"},
                        {Qt::Key_Home, Qt::ControlModifier, "Ctrl+Home"},
                        {Qt::Key_End, Qt::ControlModifier, "Ctrl+End"},
                        {Qt::Key_Right, {}, "Right"},
                        {Qt::Key_Left, {}, "Left"}};
    for (int lines : {5, 1000}) {
        Make(lines);
        for (int start : {-1, 0, 1, 2, 13, 14, 500, 985, 986, 998, 999}) {
            if (start >= lines) {
                continue;
            }
            for (const Key& key : keys) {
                SCOPED_TRACE(testing::Message()
                             << key.name << " from row " << start << " of " << lines);
                for (QListView* view : {static_cast<QListView*>(&ours), &theirs}) {
                    view->selectionModel()->clear();
                    view->scrollToTop();
                    if (start >= 0) {
                        view->setCurrentIndex(adapter->index(start, 0));
                    }
                    QTest::keyClick(view, key.key, key.modifiers);
                }
                EXPECT_EQ(ours.currentIndex().row(), theirs.currentIndex().row());
                EXPECT_EQ(ours.selectionModel()->selectedRows(),
                          theirs.selectionModel()->selectedRows());
                EXPECT_EQ(ours.verticalScrollBar()->value(), theirs.verticalScrollBar()->value());
            }
        }
    }
    // And where that is, for the long list, from the middle: a page moves to the last row
    // that fits whole with the current one.
    ASSERT_GT(ours.RowHeight(), 0);
    const int page = ours.viewport()->height() / ours.RowHeight();
    ASSERT_GT(page, 2);
    struct Move {
        Qt::Key key;
        int to;
    };
    for (const Move& move :
         {Move{Qt::Key_Down, 501}, Move{Qt::Key_Up, 499}, Move{Qt::Key_PageDown, 500 + page - 1},
          Move{Qt::Key_PageUp, 500 - page + 1}, Move{Qt::Key_Home, 0}, Move{Qt::Key_End, 999}}) {
        SCOPED_TRACE(testing::Message() << "key " << move.key);
        ours.setCurrentIndex(adapter->index(500, 0));
        QTest::keyClick(&ours, move.key);
        EXPECT_EQ(ours.currentIndex().row(), move.to);
    }
}

TEST_F(BesideQListView, ScrollToPutsTheRowWhereQListViewDoes) {
    Make(1000);
    const QAbstractItemView::ScrollHint hints[] = {
        QAbstractItemView::EnsureVisible, QAbstractItemView::PositionAtTop,
        QAbstractItemView::PositionAtBottom, QAbstractItemView::PositionAtCenter};
    for (int from : {0, 400, 987}) {
        for (int row : {0, 5, 13, 14, 399, 400, 401, 412, 413, 414, 600, 994, 999}) {
            for (QAbstractItemView::ScrollHint hint : hints) {
                SCOPED_TRACE(testing::Message()
                             << "row " << row << " with hint " << hint << " from " << from);
                ScrollBoth(from);
                ours.scrollTo(adapter->index(row, 0), hint);
                theirs.scrollTo(adapter->index(row, 0), hint);
                EXPECT_EQ(ours.verticalScrollBar()->value(), theirs.verticalScrollBar()->value());
                // Wherever it is put, the row is wholly in view.
                const QRect rect = ours.visualRect(adapter->index(row, 0));
                EXPECT_GE(rect.top(), 0);
                EXPECT_LE(rect.bottom(), ours.viewport()->height() - 1);
            }
        }
    }
    // The hints by themselves, in the middle of the list.
    ScrollBoth(0);
    const int rowHeight = ours.RowHeight();
    const int height = ours.viewport()->height();
    ours.scrollTo(adapter->index(500, 0), QAbstractItemView::PositionAtTop);
    EXPECT_EQ(ours.visualRect(adapter->index(500, 0)).top(), 0);
    ours.scrollTo(adapter->index(500, 0), QAbstractItemView::PositionAtBottom);
    EXPECT_GT(ours.visualRect(adapter->index(500, 0)).bottom() + rowHeight, height - 1);
    ours.scrollTo(adapter->index(500, 0), QAbstractItemView::PositionAtCenter);
    EXPECT_LE(std::abs(ours.visualRect(adapter->index(500, 0)).center().y() - height / 2),
              rowHeight);
}

TEST_F(BesideQListView, AppendAndDeleteKeepTheScrollBarRange) {
    Make(40);
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"append one", [&] { list.Append("0.0.0.0 one.example"); }},
        {"append a batch",
         [&] {
             list.BeginBatch();
             for (int i = 0; i < 100; ++i) {
                 list.Append(Line(1000 + i));
             }
             list.EndBatch();
         }},
        {"delete the first", [&] { list.Delete(0); }},
        {"delete the last", [&] { list.Delete(list.Count() - 1); }},
        {"delete in the middle", [&] { list.Delete(list.Count() / 2); }},
        {"delete all but 10",
         [&] {
             while (list.Count() > 10) {
                 list.Delete(list.Count() - 1);
             }
         }},
        {"delete the rest",
         [&] {
             while (list.Count() > 0) {
                 list.Delete(0);
             }
         }},
        {"append into an empty list", [&] { list.Append("0.0.0.0 again.example"); }},
        // Where it was: the scroll bars never see the list empty.
        {"cleared and filled again", [&] { Fill(list, 200); }},
        {"cleared and filled again, shorter", [&] { Fill(list, 150); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // No current row, which a view in front would scroll to as it is removed.
        ours.selectionModel()->clear();
        theirs.selectionModel()->clear();
        ScrollBoth(ours.verticalScrollBar()->maximum());
        step.change();
        // At once, before any event: a line added is shown right after.
        const int rows = static_cast<int>(list.Count());
        const int page = ours.viewport()->height() / ours.RowHeight();
        EXPECT_EQ(ours.verticalScrollBar()->maximum(), std::max(rows - page, 0));
        QApplication::processEvents();
        ExpectSameBars();
    }
}

TEST_F(BesideQListView, PaintsItsRowsAsQListViewDoes) {
    Make(1000);
    for (int value : {0, 500, 1000}) {
        for (int current : {-1, 3, 8}) {
            SCOPED_TRACE(testing::Message() << "scrolled to " << value << ", current row "
                                            << current << " below the top");
            ScrollBoth(value);
            const int row = ours.verticalScrollBar()->value() + current;
            for (QListView* view : {static_cast<QListView*>(&ours), &theirs}) {
                view->selectionModel()->clear();
                if (current >= 0) {
                    view->selectionModel()->setCurrentIndex(adapter->index(row, 0),
                                                            QItemSelectionModel::ClearAndSelect);
                }
            }
            // Each with the focus and without: the current row has a focus frame only with.
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            // Each gets the focus from elsewhere: taking it makes a first row current.
            theirs.setFocus();
            ours.setFocus();
            const QImage oursFocused = ours.grab().toImage();
            const QImage theirsUnfocused = theirs.grab().toImage();
            theirs.setFocus();
            const QImage theirsFocused = theirs.grab().toImage();
            const QImage oursUnfocused = ours.grab().toImage();
            EXPECT_TRUE(oursFocused == theirsFocused) << "with the focus";
            EXPECT_TRUE(oursUnfocused == theirsUnfocused) << "without the focus";
        }
    }
}

// Views a little taller or shorter than a number of rows, and views shorter than a row: the
// bars, the pages and the page keys, per row and per pixel.
TEST_F(BesideQListView, BarsAndPagesFollowTheHeightAsQListViewDoes) {
    Make(100);
    const int rowHeight = ours.RowHeight();
    ASSERT_GT(rowHeight, 2);
    const int frame = ours.height() - ours.viewport()->height();
    for (QAbstractItemView::ScrollMode mode :
         {QAbstractItemView::ScrollPerItem, QAbstractItemView::ScrollPerPixel}) {
        for (int height : {rowHeight - 1, rowHeight, rowHeight + 1, 2 * rowHeight - 1,
                           7 * rowHeight - 1, 7 * rowHeight, 7 * rowHeight + 1, 100 * rowHeight - 1,
                           100 * rowHeight, 100 * rowHeight + 1}) {
            SCOPED_TRACE(testing::Message() << "a view " << height << " high, rows " << rowHeight
                                            << ", mode " << mode);
            for (QListView* view : {static_cast<QListView*>(&ours), &theirs}) {
                view->setVerticalScrollMode(mode);
                view->resize(view->width(), height + frame);
            }
            QApplication::processEvents();
            ASSERT_EQ(ours.viewport()->height(), height);
            ExpectSameBars();
            for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp}) {
                for (int from : {0, 1, 50, 98, 99}) {
                    SCOPED_TRACE(testing::Message() << "key " << key << " from " << from);
                    for (QListView* view : {static_cast<QListView*>(&ours), &theirs}) {
                        view->setCurrentIndex(adapter->index(from, 0));
                        QTest::keyClick(view, key);
                    }
                    EXPECT_EQ(ours.currentIndex().row(), theirs.currentIndex().row());
                    EXPECT_EQ(ours.verticalScrollBar()->value(),
                              theirs.verticalScrollBar()->value());
                }
            }
        }
    }
}

// Lines wider than the view, the last the widest (QListView sizes its contents by that one,
// this view by the longest: here the same), with the vertical bar always there or only when
// needed, for lists that fit and lists that do not.
TEST_F(BesideQListView, WideLinesScrollAcrossAsQListViewDoes) {
    for (Qt::ScrollBarPolicy policy : {Qt::ScrollBarAlwaysOn, Qt::ScrollBarAsNeeded}) {
        for (int lines : {3, 100}) {
            SCOPED_TRACE(testing::Message() << lines << " lines, vertical bar policy " << policy);
            ours.setModel(nullptr);
            theirs.setModel(nullptr);
            adapter.reset();
            list.Clear();
            for (int i = 0; i < lines; ++i) {
                list.Append("0.0.0.0 " + std::string(40 + i, 'w') + ".example");
            }
            adapter = std::make_unique<ListAdapter>(list, false, nullptr);
            for (QListView* view : {static_cast<QListView*>(&ours), &theirs}) {
                AsTheFormMakesIt(*view, adapter.get());
                view->setVerticalScrollBarPolicy(policy);
            }
            window.show();
            Settle(window);
            // Where the last case left them: QListView keeps its place across models.
            ours.horizontalScrollBar()->setValue(0);
            theirs.horizontalScrollBar()->setValue(0);
            QApplication::processEvents();
            ExpectSameBars();
            EXPECT_GT(ours.horizontalScrollBar()->maximum(), 0);
            for (int value : {0, 7, ours.horizontalScrollBar()->maximum()}) {
                ours.horizontalScrollBar()->setValue(value);
                theirs.horizontalScrollBar()->setValue(value);
                for (int row : {0, lines - 1}) {
                    EXPECT_EQ(ours.visualRect(adapter->index(row, 0)),
                              theirs.visualRect(adapter->index(row, 0)))
                        << "row " << row << " scrolled across to " << value;
                }
            }
        }
    }
}

// A style may scroll item views by the pixel: the view follows QListView there too.
TEST_F(BesideQListView, ScrollingByThePixelAgreesToo) {
    Make(1000);
    ours.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    theirs.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QApplication::processEvents();
    ExpectSameBars();
    EXPECT_EQ(ours.verticalScrollBar()->singleStep(), theirs.verticalScrollBar()->singleStep());
    const int rowHeight = ours.RowHeight();
    for (int value : {0, 1, rowHeight - 1, 5000, 1000 * rowHeight}) {
        SCOPED_TRACE(testing::Message() << "scrolled to " << value);
        ScrollBoth(value);
        ExpectSameBars();
        const int top = ours.indexAt(QPoint(0, 0)).row();
        EXPECT_EQ(top, theirs.indexAt(QPoint(0, 0)).row());
        for (int row : {top, top + 1, top + 14, top + 15}) {
            EXPECT_EQ(ours.visualRect(adapter->index(row, 0)),
                      theirs.visualRect(adapter->index(row, 0)))
                << "row " << row;
        }
    }
    const QAbstractItemView::ScrollHint hints[] = {
        QAbstractItemView::EnsureVisible, QAbstractItemView::PositionAtTop,
        QAbstractItemView::PositionAtBottom, QAbstractItemView::PositionAtCenter};
    for (int row : {0, 13, 14, 400, 999}) {
        for (QAbstractItemView::ScrollHint hint : hints) {
            SCOPED_TRACE(testing::Message() << "row " << row << " with hint " << hint);
            ScrollBoth(400 * rowHeight + 5);
            ours.scrollTo(adapter->index(row, 0), hint);
            theirs.scrollTo(adapter->index(row, 0), hint);
            EXPECT_EQ(ours.verticalScrollBar()->value(), theirs.verticalScrollBar()->value());
        }
    }
    for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Down, Qt::Key_End}) {
        SCOPED_TRACE(testing::Message() << "key " << key);
        for (QListView* view : {static_cast<QListView*>(&ours), &theirs}) {
            view->verticalScrollBar()->setValue(0);
            view->setCurrentIndex(adapter->index(500, 0));
            QTest::keyClick(view, key);
        }
        EXPECT_EQ(ours.currentIndex().row(), theirs.currentIndex().row());
        EXPECT_EQ(ours.verticalScrollBar()->value(), theirs.verticalScrollBar()->value());
    }
}

// What scrolling leaves on the screen (the rows moved, the rest painted) is what painting the
// whole view afresh shows.
TEST_F(BesideQListView, ScrolledRowsLandWhereAFreshPaintPutsThem) {
    Make(1000);
    QScreen* screen = window.screen();
    ASSERT_NE(screen, nullptr);
    auto onScreen = [&] {
        QApplication::processEvents();
        return screen->grabWindow(window.winId(), 0, 0, ours.width(), ours.height()).toImage();
    };
    auto painted = [&] { return ours.grab().toImage().convertToFormat(onScreen().format()); };
    struct Scroll {
        const char* what;
        std::function<void()> scroll;
    };
    const Scroll scrolls[] = {
        {"one row down",
         [&] { ours.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
        {"a page down",
         [&] { ours.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); }},
        {"two rows up",
         [&] { ours.verticalScrollBar()->setValue(ours.verticalScrollBar()->value() - 2); }},
        {"to the middle",
         [&] { ours.scrollTo(adapter->index(500, 0), QAbstractItemView::PositionAtCenter); }},
        {"to the end", [&] { ours.scrollToBottom(); }},
    };
    onScreen();
    for (const Scroll& s : scrolls) {
        SCOPED_TRACE(s.what);
        const int before = ours.verticalScrollBar()->value();
        s.scroll();
        ASSERT_NE(ours.verticalScrollBar()->value(), before);
        EXPECT_TRUE(onScreen() == painted());
    }
}

// A click on the row cut off at the bottom brings it whole into view a moment later, but not
// when the wheel has scrolled meanwhile (here up, which leaves it out of view).
TEST_F(BesideQListView, AClickedRowCutOffScrollsIntoViewUnlessScrolledMeanwhile) {
    Make(1000);
    // A third view, not scrolled after its click: when it has moved, the others' moments
    // have passed too (same delay, started before).
    QListView still(&window);
    AsTheFormMakesIt(still, adapter.get());
    still.move(0, ours.height() + 10);
    window.resize(window.width(), 2 * ours.height() + 10);
    still.show();
    Settle(window);
    const int rowHeight = ours.RowHeight();
    ASSERT_NE(ours.viewport()->height() % rowHeight, 0) << "no row is cut off";
    const int cut = ours.viewport()->height() / rowHeight;
    for (bool wheel : {false, true}) {
        SCOPED_TRACE(wheel ? "the wheel turned after the click" : "no scrolling after it");
        for (QListView* view : {static_cast<QListView*>(&ours), &theirs, &still}) {
            view->selectionModel()->clear();
            view->verticalScrollBar()->setValue(100);
        }
        for (QListView* view : {static_cast<QListView*>(&ours), &theirs, &still}) {
            const QRect rect = view->visualRect(adapter->index(100 + cut, 0));
            ASSERT_GT(rect.bottom(), view->viewport()->height() - 1);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              QPoint(rect.center().x(), rect.top() + 1));
            ASSERT_EQ(view->currentIndex().row(), 100 + cut);
            if (wheel && view != &still) {
                const QPoint at = view->viewport()->rect().center();
                QWheelEvent event(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(view->viewport(), &event);
            }
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return still.verticalScrollBar()->value() != 100; }));
        EXPECT_EQ(theirs.verticalScrollBar()->value(), wheel ? 97 : 101);
        EXPECT_EQ(ours.verticalScrollBar()->value(), theirs.verticalScrollBar()->value());
    }
}

TEST_F(BesideQListView, TheWheelScrollsAsQListViewDoes) {
    Make(1000);
    for (int delta : {-120, -240, 120}) {
        SCOPED_TRACE(testing::Message() << "wheel " << delta);
        for (QListView* view : {static_cast<QListView*>(&ours), &theirs}) {
            const QPoint at = view->viewport()->rect().center();
            QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view->viewport(), &wheel);
        }
        EXPECT_GT(ours.verticalScrollBar()->value(), 0);
        EXPECT_EQ(ours.verticalScrollBar()->value(), theirs.verticalScrollBar()->value());
        const QModelIndex top = ours.indexAt(QPoint(1, 1));
        EXPECT_EQ(top, theirs.indexAt(QPoint(1, 1)));
        EXPECT_EQ(top.row(), ours.verticalScrollBar()->value());
    }
}

// -- As wide as the longest line ---------------------------------------------------------

// The item option the view paints with, for the delegate's size of a row.
class OptionView : public UniformListView {
public:
    using UniformListView::initViewItemOption;
};

TEST(UniformListView, TheLongestLineSetsTheWidth) {
    ListModel list;
    for (int i = 0; i < 1000; ++i) {
        list.Append(Line(i));
    }
    ListAdapter adapter(list, true, nullptr);
    OptionView view;
    AsTheFormMakesIt(view, &adapter);
    view.show();
    Settle(view);
    // Its row's width as the delegate sizes it.
    auto widthOf = [&](int row) {
        QStyleOptionViewItem option;
        view.initViewItemOption(&option);
        return view.itemDelegate()->sizeHint(option, adapter.index(row, 0)).width();
    };
    auto expectWidthOf = [&](int row) {
        EXPECT_EQ(view.ContentsWidth(), widthOf(row));
        EXPECT_EQ(view.horizontalScrollBar()->maximum(),
                  std::max(widthOf(row) - view.viewport()->width(), 0));
        EXPECT_GE(view.visualRect(adapter.index(0, 0)).width(), widthOf(row));
    };
    EXPECT_LE(view.ContentsWidth(), view.viewport()->width());
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);

    struct Step {
        const char* what;
        std::function<void()> change;
        int longest;  // row
    };
    const Step steps[] = {
        {"a long line appended", [&] { list.Append("0.0.0.0 " + std::string(150, 'w')); }, 1000},
        {"a longer one in a batch, with tabs",
         [&] {
             list.BeginBatch();
             list.Append("0.0.0.0 short.example");
             list.Append("0.0.0.0\t" + std::string(200, 'w') + "\t# x");
             list.Append("0.0.0.0 short.example");
             list.EndBatch();
         },
         1002},
        {"a line before it deleted", [&] { list.Delete(10); }, 1001},
        {"it deleted: the next longest", [&] { list.Delete(1001); }, 999},
        {"that deleted too: of the lines of the same length, the first", [&] { list.Delete(999); },
         99},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        ASSERT_EQ(adapter.LongestRow(), step.longest);
        expectWidthOf(step.longest);
        // An arrow click moves a few characters, not across the whole line.
        EXPECT_GT(view.horizontalScrollBar()->singleStep(), 0);
        EXPECT_LT(view.horizontalScrollBar()->singleStep(), view.viewport()->width() / 4);
        // Scrolled to the far right, the longest line's end is in view.
        view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
        const QRect rect = view.visualRect(adapter.index(step.longest, 0));
        EXPECT_LE(rect.left() + widthOf(step.longest), view.viewport()->width());
        view.horizontalScrollBar()->setValue(0);
    }
    // Filled again: short lines only.
    Fill(list, 50);
    EXPECT_EQ(adapter.LongestRow(), 10);
    expectWidthOf(10);
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
}

}  // namespace
}  // namespace qv
