#pragma once

#include <QProxyStyle>

namespace qv {

// The platform's style, with the one-pixel lines that mark a control's edge painted inside
// the control: the frame of list boxes and multi-line edits and the line between a scroll
// bar's track and the content beside it.
//
// Styles stroke these lines on the control's outer edge, half of the pen outside it. At a
// fractional scale factor (1.25, 1.5, 1.75) a control's edge falls between device pixels,
// its painting is clipped to the pixels it fully owns, and what the clip leaves of such a
// line is then covered by the content next to it: the frame and the track's edge vanish.
// A filled one-pixel band inside the control always covers at least one whole device pixel
// that the control owns, whatever the ratio, so the line is there at every scale. Rounding
// the scale factor instead would change the size of every window users asked for.
class CrispEdgeStyle : public QProxyStyle {
public:
    CrispEdgeStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;

    // The colour of the edge lines for `palette`.
    static QColor EdgeColour(const QPalette& palette);
};

}  // namespace qv
