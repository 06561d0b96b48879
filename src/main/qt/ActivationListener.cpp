/*
 * Brings this copy's window forward when a later start asks for it. The handler holds the toolkit
 * by reference, so the toolkit must outlive this listener. Listen watches the checker's activation
 * handle and polls it each time it becomes readable.
 */
#include "main/qt/ActivationListener.h"

#include "app/CInstanceChecker.h"
#include "framework/qt/QtToolkit.h"

namespace qv {

ActivationListener::ActivationListener(QtToolkit& toolkit) {
    CInstanceChecker::SetActivationHandler([&toolkit] { toolkit.BringToFront(); });
}

ActivationListener::~ActivationListener() {
    requests.reset();
    CInstanceChecker::SetActivationHandler(nullptr);
}

void ActivationListener::Listen() {
    int handle = CInstanceChecker::ActivationHandle();
    // Listen does nothing while the handle is negative, and a second call keeps the first
    // notifier.
    if (handle >= 0 && !requests) {
        requests = std::make_unique<QSocketNotifier>(handle, QSocketNotifier::Read);
        QObject::connect(requests.get(), &QSocketNotifier::activated,
                         [] { CInstanceChecker::PollActivation(); });
    }
}

}  // namespace qv
