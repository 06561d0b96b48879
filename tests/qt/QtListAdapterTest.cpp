// The Qt view's adapter over the list model: its own index() (a view's layout asks for every
// row's) gives exactly what QAbstractListModel's would, for rows in and out of range, other
// columns and a parent.
#include <gtest/gtest.h>

#include "framework/ListModel.h"
#include "framework/qt/ListAdapter.h"

namespace qv {
namespace {

TEST(QtListAdapter, IndexesAreThoseOfAnyListModel) {
    ListModel list;
    for (const char* line : {"0.0.0.0 a.example", "0.0.0.0 b.example", "0.0.0.0 c.example"}) {
        list.Append(line);
    }
    ListAdapter adapter(list, false, nullptr);
    const QModelIndex parent = adapter.index(1, 0);
    ASSERT_TRUE(parent.isValid());
    struct Case {
        int row;
        int column;
        QModelIndex parent;
    };
    const Case cases[] = {{0, 0, {}},  {2, 0, {}},     {3, 0, {}},     {-1, 0, {}},     {1, 1, {}},
                          {1, -1, {}}, {0, 0, parent}, {1, 0, parent}, {INT_MAX, 0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << ", column " << c.column
                                        << (c.parent.isValid() ? ", under a row" : ""));
        const QModelIndex ours = adapter.index(c.row, c.column, c.parent);
        const QModelIndex qts = adapter.QAbstractListModel::index(c.row, c.column, c.parent);
        EXPECT_EQ(ours, qts);
        EXPECT_EQ(ours.isValid(), qts.isValid());
    }
    // Rows appended are indexed at once.
    list.Append("0.0.0.0 d.example");
    EXPECT_TRUE(adapter.index(3, 0).isValid());
    EXPECT_EQ(adapter.index(3, 0).data().toString(), QStringLiteral("0.0.0.0 d.example"));
}

}  // namespace
}  // namespace qv
