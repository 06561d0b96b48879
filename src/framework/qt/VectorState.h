#pragma once

#include <QObject>

namespace qv {

// Qt leaves the upper halves of the processor's AVX registers in use when it hands control
// back: QApplication's start does, and so does filling an image (its AVX2 fill), which each
// window's painting begins with. Until they are cleared,
// every SSE instruction of the program's own code pays a penalty (filling the list from a
// 1,000,000-line hosts file took 200 ms after a dialog had painted, 70 ms without). The
// toolkit clears them wherever control comes back from Qt: before each event Qt dispatches,
// and when a dialog, a message box or a wait returns. Does nothing on a processor without
// AVX.
void ClearUpperVectorState();

// Whether the processor can tell if they are in use (AVX, and XGETBV with ECX=1).
bool CanTellUpperVectorState();
// Whether the upper halves of the AVX registers are in use now; false where the processor
// cannot tell.
bool UpperVectorStateInUse();

// Clears them before every event of the application, as a filter that takes no event.
class VectorStateFilter : public QObject {
public:
    using QObject::QObject;
    // Installs one filter on the application (once, however many toolkits are made).
    static void Install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace qv
