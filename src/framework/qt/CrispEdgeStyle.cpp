#include "framework/qt/CrispEdgeStyle.h"

#include <QPainter>
#include <QStyleOption>

namespace qv {

CrispEdgeStyle::CrispEdgeStyle() : QProxyStyle() {}

QColor CrispEdgeStyle::EdgeColour(const QPalette& palette) {
    // The shade the platform's own style gives these lines at whole scale factors: clear
    // against the window and against the white of a list or edit.
    return palette.color(QPalette::Window).darker(140).lighter(108);
}

void CrispEdgeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                   QPainter* painter, const QWidget* widget) const {
    if (element != PE_Frame) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QRect r = option->rect;
    if (r.width() < 2 || r.height() < 2) {
        return;
    }
    const QColor colour = EdgeColour(option->palette);
    painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), colour);
    painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colour);
    painter->fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), colour);
    painter->fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), colour);
}

void CrispEdgeStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                        QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control != CC_ScrollBar) {
        return;
    }
    // The track's edge toward the content: the left side of an upright bar, the top of a
    // lying one.
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (bar == nullptr) {
        return;
    }
    const QRect r = bar->rect;
    const QRect edge = bar->orientation == Qt::Vertical ? QRect(r.left(), r.top(), 1, r.height())
                                                        : QRect(r.left(), r.top(), r.width(), 1);
    painter->fillRect(edge, EdgeColour(bar->palette));
}

}  // namespace qv
