// The main window and the entry dialog drawn at the scale factor this process runs with
// (QT_SCALE_FACTOR, which Qt reads once, before the application exists): the frames of the
// list box and of the description box and the track of the list's scroll bar, checked pixel
// by pixel in a grab of the real windows. QtScaleFactorsTest runs this once per factor.
//
//     QUORVEX_RENDER_SCALE=F   the device pixel ratio the grabs must have (required)
//     QUORVEX_RENDER_SHOTS=DIR where to save the grabs, to look at them
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QListView>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../QtProgram.h"
#include "res/Resource.h"

namespace qv {
namespace {

using test::ControlWidget;

double ExpectedScale() {
    const char* scale = std::getenv("QUORVEX_RENDER_SCALE");
    return scale != nullptr ? std::atof(scale) : 0.0;
}

void Save(const QImage& image, const char* name) {
    if (const char* dir = std::getenv("QUORVEX_RENDER_SHOTS")) {
        QDir(QString::fromLocal8Bit(dir)).mkpath(QStringLiteral("."));
        image.save(QDir(QString::fromLocal8Bit(dir))
                       .filePath(QStringLiteral("%1-%2.png")
                                     .arg(QLatin1String(name))
                                     .arg(image.devicePixelRatio())));
    }
}

// A grab of a window, read in logical coordinates.
class Grab {
public:
    explicit Grab(QWidget* window) : window(window), image(window->grab().toImage()) {
        ratio = image.devicePixelRatio();
    }

    // The device pixels that make up logical pixel `p` (a column or a row): those that lie
    // at least partly inside it.
    std::pair<int, int> Span(int p) const {
        return {static_cast<int>(std::floor(p * ratio)),
                static_cast<int>(std::ceil((p + 1) * ratio)) - 1};
    }
    int Gray(int x, int y) const { return qGray(image.pixel(x, y)); }
    // `widget`'s rectangle in the window's logical coordinates.
    QRect RectOf(const QWidget* widget) const {
        return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    }

    QWidget* window;
    QImage image;
    double ratio = 1;
};

enum class Side { Left, Right, Top, Bottom };

const char* Name(Side side) {
    switch (side) {
        case Side::Left:
            return "left";
        case Side::Right:
            return "right";
        case Side::Top:
            return "top";
        case Side::Bottom:
            return "bottom";
    }
    return "?";
}

// The device positions along the `side` of `rect` (logical) where none of the device pixels
// of the edge's logical pixel is darker than `darkest`: the gaps in a line drawn there. The
// corners are left out; `from` and `to` narrow the run along the edge (logical, inclusive).
std::vector<int> Gaps(const Grab& grab, const QRect& rect, Side side, int darkest, int from,
                      int to) {
    const bool upright = side == Side::Left || side == Side::Right;
    const int edge = side == Side::Left    ? rect.left()
                     : side == Side::Right ? rect.right()
                     : side == Side::Top   ? rect.top()
                                           : rect.bottom();
    const auto [across0, across1] = grab.Span(edge);
    const int along0 = static_cast<int>(std::ceil(from * grab.ratio));
    const int along1 = static_cast<int>(std::floor((to + 1) * grab.ratio)) - 1;
    std::vector<int> gaps;
    for (int along = along0; along <= along1; ++along) {
        int least = 256;
        for (int across = across0; across <= across1; ++across) {
            least = std::min(least, upright ? grab.Gray(across, along) : grab.Gray(along, across));
        }
        if (least > darkest) {
            gaps.push_back(along);
        }
    }
    return gaps;
}

// The four sides of a frame around `rect` are unbroken lines, clearly darker than the
// window and the white inside.
void ExpectFrame(const Grab& grab, const QRect& rect, int darkest) {
    for (Side side : {Side::Left, Side::Right, Side::Top, Side::Bottom}) {
        const bool upright = side == Side::Left || side == Side::Right;
        const int from = (upright ? rect.top() : rect.left()) + 2;
        const int to = (upright ? rect.bottom() : rect.right()) - 2;
        const std::vector<int> gaps = Gaps(grab, rect, side, darkest, from, to);
        EXPECT_TRUE(gaps.empty()) << Name(side) << " edge: " << gaps.size() << " of "
                                  << (to - from + 1) * grab.ratio
                                  << " device pixels missing, first at " << gaps.front();
    }
}

// What counts as an edge line: well darker than both the window and the base colour.
int EdgeThreshold(const QWidget* control) {
    return std::min(qGray(control->palette().color(QPalette::Window).rgb()),
                    qGray(control->palette().color(QPalette::Base).rgb())) -
           30;
}

std::string LongList() {
    std::string hosts;
    for (int i = 0; i < 300; ++i) {
        hosts += "0.0.0.0 host" + std::to_string(i) + ".example\n";
    }
    return hosts;
}

TEST(QtRenderAtScale, FramesAndTheScrollBarTrackAreDrawn) {
    const double scale = ExpectedScale();
    ASSERT_GT(scale, 0.0) << "QUORVEX_RENDER_SCALE is not set";
    test::Sandbox sandbox(LongList());
    test::QtProgram program(sandbox.platform);
    test::ExpectFirstRun(program.user, QStringLiteral("scaled1"));
    bool dialogChecked = false;
    program.user.Expect(res::kNewRestrictionDialog, [&](QDialog& dialog) {
        dialogChecked = true;
        Grab grab(&dialog);
        Save(grab.image, "new-restriction");
        EXPECT_DOUBLE_EQ(grab.ratio, scale);
        auto* description = ControlWidget<QPlainTextEdit>(&dialog, res::kDescriptionEdit);
        ASSERT_NE(description, nullptr);
        SCOPED_TRACE("description box");
        ExpectFrame(grab, grab.RectOf(description), EdgeThreshold(description));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    test::Watchdog watchdog;
    ASSERT_TRUE(program.Start());
    program.View()->Click(res::kAddButton);
    EXPECT_TRUE(dialogChecked);

    QMainWindow* window = program.Window();
    QListView* list = program.List();
    ASSERT_TRUE(window && list);
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    ASSERT_GT(bar->maximum(), 0) << "the list does not scroll";
    ASSERT_EQ(bar->value(), 0);
    QApplication::processEvents();
    Grab grab(window);
    Save(grab.image, "main-window");
    EXPECT_DOUBLE_EQ(grab.ratio, scale);
    const int darkest = EdgeThreshold(list);

    {
        SCOPED_TRACE("list box");
        ExpectFrame(grab, grab.RectOf(list), darkest);
    }

    // The track: the groove below the handle, which sits at the top.
    SCOPED_TRACE("scroll bar track");
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.subControls = QStyle::SC_All;
    QStyle* style = bar->style();
    const QRect groove =
        style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
    const QRect handle =
        style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    const QRect barRect = grab.RectOf(bar);
    const QRect track(barRect.left() + groove.left(), barRect.top() + handle.bottom() + 3,
                      groove.width(), groove.bottom() - handle.bottom() - 5);
    ASSERT_GT(track.height(), 100) << "no track below the handle";
    // Its edge toward the list is an unbroken line.
    const std::vector<int> gaps =
        Gaps(grab, barRect, Side::Left, darkest, track.top(), track.bottom());
    EXPECT_TRUE(gaps.empty()) << "edge toward the list: " << gaps.size()
                              << " device pixels missing, first at " << gaps.front();
    // It is filled, darker than the window around it and than the list's white, all along.
    const int windowGray = qGray(window->palette().color(QPalette::Window).rgb());
    const int middle = static_cast<int>((track.left() + track.width() / 2.0) * grab.ratio);
    int unfilled = 0;
    int lightest = 0;
    for (int y = static_cast<int>(std::ceil(track.top() * grab.ratio));
         y < static_cast<int>(track.bottom() * grab.ratio); ++y) {
        const int gray = grab.Gray(middle, y);
        lightest = std::max(lightest, gray);
        if (gray > windowGray - 4) {
            ++unfilled;
        }
    }
    EXPECT_EQ(unfilled, 0) << "track lighter than the window (" << windowGray
                           << ") in places; lightest " << lightest;
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
