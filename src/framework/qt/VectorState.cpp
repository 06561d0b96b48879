/*
 * Clears the upper halves of the AVX registers with VZEROUPPER and, where XGETBV with ECX=1
 * exists, reports whether they are in use. Each processor check runs once and is cached in a
 * function static; off x86 every function does nothing or answers false. VectorStateFilter clears
 * them as an application event filter that lets every event through, and Install creates at most
 * one at a time, owned by the application object.
 */
#include "framework/qt/VectorState.h"

#include <QCoreApplication>
#include <QPointer>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace qv {
namespace {

#if defined(__x86_64__) || defined(__i386__)
bool HasAvx() {
    static const bool avx = __builtin_cpu_supports("avx");
    return avx;
}

// XGETBV with ECX=1 reports which register states are in use (CPUID leaf 0Dh, sub-leaf 1,
// EAX bit 2).
bool CanTellStateInUse() {
    static const bool can = [] {
        unsigned a = 0;
        unsigned b = 0;
        unsigned c = 0;
        unsigned d = 0;
        return HasAvx() && __get_cpuid_count(0x0D, 1, &a, &b, &c, &d) != 0 && (a & 4U) != 0;
    }();
    return can;
}
#endif

}  // namespace

void ClearUpperVectorState() {
#if defined(__x86_64__) || defined(__i386__)
    if (HasAvx()) {
        // Run only after the check, as the instruction needs AVX.
        asm volatile("vzeroupper" ::: "memory");
    }
#endif
}

bool CanTellUpperVectorState() {
#if defined(__x86_64__) || defined(__i386__)
    return CanTellStateInUse();
#else
    return false;
#endif
}

bool UpperVectorStateInUse() {
#if defined(__x86_64__) || defined(__i386__)
    if (!CanTellStateInUse()) {
        return false;
    }
    unsigned low = 0;
    unsigned high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return (low & 4U) != 0;  // bit 2: the upper halves of YMM0-15
#else
    return false;
#endif
}

void VectorStateFilter::Install() {
    // A QPointer turns null when the filter goes with its application, so a later application gets
    // a new one.
    static QPointer<VectorStateFilter> installed;
    if (installed || QCoreApplication::instance() == nullptr) {
        return;
    }
    installed = new VectorStateFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(installed);
}

bool VectorStateFilter::eventFilter(QObject*, QEvent*) {
    ClearUpperVectorState();
    // false lets every event go on to its receiver.
    return false;
}

}  // namespace qv
