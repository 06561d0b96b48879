// The GDI canvas against the raster canvas: fills, frames, edges and palette bitmaps give
// the same pixels; text goes through DrawTextA with its mnemonic; the DC is left as found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/headless/RasterCanvas.h"
#include "framework/win32/GdiCanvas.h"
#include "ui/TextureBitmap.h"
#include "win32/ControlWindows.h"

namespace qv::test {
namespace {

constexpr int W = 32;
constexpr int H = 24;
constexpr Colour kWhite = Rgb(255, 255, 255);

// Each role gets its own colour, and the roles differ by one step per channel, so a pixel drawn
// with the wrong role of the edge shows up as a mismatch in the comparison.
SystemColours EdgeColours() {
    SystemColours c;
    c.light = Rgb(220, 221, 222);
    c.darkShadow = Rgb(10, 11, 12);
    c.highlight = Rgb(250, 251, 252);
    c.shadow = Rgb(100, 101, 102);
    return c;
}

// A bitmap of `width` x `height` at `depth` whose every pixel tells where it is.
void PaintPattern(Canvas& canvas, int width, int height, uint16_t depth, int x, int y) {
    TextureBitmap bitmap;
    // An ASSERT in a helper returns only from the helper: on a failed allocation the case goes on
    // with nothing painted, but the failure is still recorded.
    ASSERT_NE(bitmap.Allocate(width, height, depth), nullptr);
    const int entries = bitmap.PaletteEntries();
    for (int i = 0; i < entries; ++i) {
        // Entry i gets the bytes i * 7, 255 - i and i * 3, cast to uint8_t, so entries stay
        // distinct while the products wrap past 255 in an 8-bit palette.
        bitmap.SetPaletteColour(static_cast<uint8_t>(i), static_cast<uint8_t>(i * 7),
                                static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3));
    }
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            // The index depends on both coordinates; for example, with 16 entries pixel (2, 1)
            // takes (10 + 3) % 16 = 13, so a bitmap drawn shifted, flipped or scaled lands on
            // different colours.
            bitmap.PutPixel(px, py, static_cast<uint8_t>((px * 5 + py * 3) % entries));
        }
    }
    EXPECT_TRUE(bitmap.Paint(&canvas, x, y));
}

struct CanvasCase {
    const char* name;
    // Applied once to each canvas, so the drawing must not depend on anything but the canvas it
    // gets.
    void (*draw)(Canvas&);
};

const CanvasCase kCases[] = {
    {"Fill",
     [](Canvas& c) {
         c.FillRect({2, 3, 20, 10}, Rgb(10, 20, 30));
     }},
    {"FillPartlyOutside",
     [](Canvas& c) {
         // Only the part from (0, 0) to (3, 4) lies on the canvas; both canvases must clip it to
         // the same pixels.
         c.FillRect({-5, -5, 3, 4}, Rgb(1, 2, 3));
     }},
    {"EmptyFill",
     [](Canvas& c) {
         // Left and right are equal, so the rectangle has no width: neither canvas may change a
         // pixel.
         c.FillRect({5, 5, 5, 9}, Rgb(1, 2, 3));
     }},
    {"Frame",
     [](Canvas& c) {
         c.FrameRect({1, 2, 30, 20}, Rgb(255, 0, 0), Rgb(0, 128, 0));
     }},
    {"OnePixelFrame",
     [](Canvas& c) {
         // On a one-pixel rectangle both frame colours fall on the same pixel, so the canvases
         // must agree on which colour is left there.
         c.FrameRect({4, 4, 5, 5}, Rgb(255, 0, 0), Rgb(0, 0, 9));
     }},
    {"RaisedEdge",
     [](Canvas& c) {
         c.DrawEdge({0, 0, W, H}, true, EdgeColours());
     }},
    {"SunkenEdge",
     [](Canvas& c) {
         c.DrawEdge({3, 2, 20, 15}, false, EdgeColours());
     }},
    {"Bitmap8", [](Canvas& c) { PaintPattern(c, 7, 5, 8, 3, 2); }},
    {"Bitmap4", [](Canvas& c) { PaintPattern(c, 9, 6, 4, 10, 1); }},
    {"Bitmap1", [](Canvas& c) { PaintPattern(c, 13, 4, 1, 0, 15); }},
    {"BitmapPartlyOutside", [](Canvas& c) { PaintPattern(c, 10, 10, 8, 27, 19); }},
    {"BitmapOverFill",
     [](Canvas& c) {
         // The pattern covers the whole canvas, so no pixel of the fill may show through it.
         c.FillRect({0, 0, W, H}, Rgb(9, 9, 9));
         PaintPattern(c, W, H, 8, 0, 0);
     }},
};

class GdiCanvasPixels : public ::testing::TestWithParam<CanvasCase> {};

// Both canvases start white and get the same drawing; the DIB behind the GDI canvas is read back
// pixel by pixel, and the ASSERT stops at the first mismatch so only one coordinate is reported.
TEST_P(GdiCanvasPixels, SameAsTheRasterCanvas) {
    Surface surface(W, H, kWhite);
    win32::GdiCanvas gdi(surface.Dc(), {W, H});
    RasterCanvas raster(W, H, kWhite);
    GetParam().draw(gdi);
    GetParam().draw(raster);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            ASSERT_EQ(surface.Pixel(x, y), raster.Pixel(x, y)) << "at " << x << ", " << y;
        }
    }
}

// The name lambda turns each case into a suffix, so a failure reads as
// Drawings/GdiCanvasPixels.SameAsTheRasterCanvas/Fill.
INSTANTIATE_TEST_SUITE_P(Drawings, GdiCanvasPixels, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

int CountOf(const Surface& s, Colour colour) {
    return CountColour(s.Pixels(), colour);
}

TEST(GdiCanvas, TextIsDrawnInItsColourWithoutBackground) {
    Surface surface(80, 20, kWhite);
    win32::GdiCanvas canvas(surface.Dc(), {80, 20});
    canvas.DrawText("Wide", {0, 0, 80, 20}, dt::kSingleLine | dt::kVCenter | dt::kCenter,
                    Rgb(200, 0, 0));
    EXPECT_GT(CountOf(surface, Rgb(200, 0, 0)), 20);
    // With 80 x 20 = 1600 pixels, red and white adding up to 1600 means no third colour appeared:
    // no background box and no blended edge pixels.
    EXPECT_EQ(CountOf(surface, Rgb(200, 0, 0)) + CountOf(surface, kWhite), 80 * 20)
        << "only text pixels may change (no background, no smoothing)";
}

TEST(GdiCanvas, AmpersandUnderlinesTheMnemonicAndTakesNoRoom) {
    Surface plain(60, 20, kWhite);
    Surface marked(60, 20, kWhite);
    win32::GdiCanvas plainCanvas(plain.Dc(), {60, 20});
    win32::GdiCanvas markedCanvas(marked.Dc(), {60, 20});
    plainCanvas.DrawText("Add", {0, 0, 60, 20}, dt::kSingleLine, Rgb(0, 0, 0));
    markedCanvas.DrawText("&Add", {0, 0, 60, 20}, dt::kSingleLine, Rgb(0, 0, 0));
    // The only difference is the ampersand, so any extra black pixels come from the mnemonic's
    // underline.
    EXPECT_GT(CountOf(marked, Rgb(0, 0, 0)), CountOf(plain, Rgb(0, 0, 0)));
    EXPECT_EQ(plainCanvas.TextExtent("Add").cx, markedCanvas.TextExtent("&Add").cx);
    // A doubled ampersand stands for one literal ampersand, so it measures as wide as a single one
    // does.
    EXPECT_EQ(plainCanvas.TextExtent("&&").cx, plainCanvas.TextExtent("&").cx);
    // Guards the equalities above: with a zero extent they would hold even if nothing were
    // measured.
    EXPECT_GT(plainCanvas.TextExtent("Add").cy, 0);
}

TEST(GdiCanvas, UnderlinedTextHasAnUnderline) {
    Surface plain(60, 20, kWhite);
    Surface underlined(60, 20, kWhite);
    win32::GdiCanvas(plain.Dc(), {60, 20})
        .DrawText("Add", {0, 0, 60, 20}, dt::kSingleLine, Rgb(0, 0, 0), false);
    win32::GdiCanvas(underlined.Dc(), {60, 20})
        .DrawText("Add", {0, 0, 60, 20}, dt::kSingleLine, Rgb(0, 0, 0), true);
    // The last argument asks for underlining; the extra black pixels are the underline.
    EXPECT_GT(CountOf(underlined, Rgb(0, 0, 0)), CountOf(plain, Rgb(0, 0, 0)));
}

TEST(GdiCanvas, LeavesTheDcAsItFoundIt) {
    Surface surface(40, 20, kWhite);
    HDC dc = surface.Dc();
    HFONT font =
        CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    // Every piece of DC state is set to something distinct before the canvas is made, so a change
    // the canvas leaves behind shows as a mismatch.
    HGDIOBJ original = SelectObject(dc, font);
    SetTextColor(dc, Rgb(1, 2, 3));
    SetBkColor(dc, Rgb(4, 5, 6));
    SetBkMode(dc, OPAQUE);
    HGDIOBJ brush = GetCurrentObject(dc, OBJ_BRUSH);
    HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN);
    HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    {
        // The canvas lives in its own scope, so its destructor has run before the DC is checked.
        win32::GdiCanvas canvas(dc, {40, 20});
        canvas.FillRect({0, 0, 10, 10}, Rgb(9, 9, 9));
        canvas.DrawEdge({0, 0, 40, 20}, true, EdgeColours());
        canvas.DrawText("&Ok", {0, 0, 40, 20}, dt::kCenter, Rgb(7, 7, 7), true);
        canvas.TextExtent("Ok", true);
        // Painting a bitmap through the canvas is included because it may select objects of its
        // own into the DC.
        PaintPattern(canvas, 4, 4, 8, 1, 1);
    }
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), bitmap);
    EXPECT_EQ(GetTextColor(dc), Rgb(1, 2, 3));
    EXPECT_EQ(GetBkColor(dc), Rgb(4, 5, 6));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    // The test's font is selected out again before it is deleted.
    SelectObject(dc, original);
    DeleteObject(font);
}

}  // namespace
}  // namespace qv::test
