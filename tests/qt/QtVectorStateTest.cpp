// Qt leaves the upper halves of the processor's AVX registers in use (QApplication's start
// does, and so does filling an image, which every window's painting begins with), and every
// SSE instruction of the program's own code then pays for it (the list's fill took three times
// as long). The toolkit clears them wherever control comes back from Qt: these tests dirty
// the state inside Qt's loops, let the toolkit hand control back, and read the state (XGETBV
// with ECX=1).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QMessageBox>
#include <QTimer>

#include "QtUser.h"
#include "framework/qt/QtToolkit.h"
#include "framework/qt/VectorState.h"

namespace qv {
namespace {

// What Qt does at the start of each paint: fills a buffer.
void FillAnImage() {
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
}

class QtVectorState : public ::testing::Test {
protected:
    void SetUp() override {
        ClearUpperVectorState();
        FillAnImage();
        if (!UpperVectorStateInUse()) {
            GTEST_SKIP() << "this processor cannot tell, or Qt leaves the state clean here";
        }
        ClearUpperVectorState();
    }

    QtToolkit toolkit;
    test::Watchdog watchdog;
};

TEST_F(QtVectorState, ClearedWhenAMessageBoxReturns) {
    bool dirtied = false;
    toolkit.onMessageBoxShown = [&](QWidget* widget, const std::string&) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        ASSERT_NE(box, nullptr);
        test::Click(box->button(QMessageBox::Ok));
        FillAnImage();  // the last thing before the box's loop hands back
        dirtied = UpperVectorStateInUse();
    };
    EXPECT_EQ(toolkit.MessageBox("Done.", "", kMbOk), kIdOk);
    EXPECT_TRUE(dirtied);
    EXPECT_FALSE(UpperVectorStateInUse());
}

TEST_F(QtVectorState, ClearedWhenAWaitReturns) {
    int looks = 0;
    EXPECT_TRUE(toolkit.WaitUntil(
        [&] {
            if (looks == 3) {
                return true;
            }
            ++looks;
            FillAnImage();  // as a window painting meanwhile would
            return false;
        },
        5000));
    EXPECT_EQ(looks, 3);
    EXPECT_FALSE(UpperVectorStateInUse());
}

// The program's own handlers run from Qt's events (a click, a menu command, a timer): each
// event starts clean, whatever Qt did before it.
TEST_F(QtVectorState, EachEventStartsClean) {
    bool ran = false;
    bool inUse = true;
    QTimer::singleShot(0, [&] {
        inUse = UpperVectorStateInUse();
        ran = true;
    });
    FillAnImage();
    ASSERT_TRUE(UpperVectorStateInUse());
    EXPECT_TRUE(toolkit.WaitUntil([&] { return ran; }, 5000));
    EXPECT_FALSE(inUse);
}

}  // namespace
}  // namespace qv
