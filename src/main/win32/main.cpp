// The Windows program.
// First: it includes windows.h and takes back the name MessageBox.
#include "framework/win32/Win32Toolkit.h"
// Then the program.
#include "app/CInstanceChecker.h"
#include "app/CQuorvexApp.h"
#include "platform/InstanceBlock.h"
#include "platform/Platform.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    using namespace qv;
    PathMap paths = PathMap::FromEnvironment();
    auto platform = CreatePlatform(paths);
    win32::Win32Toolkit toolkit;
    // One copy per user: a later start brings this one forward and ends.
    auto blocks = CreateInstanceBlocks(paths);
    CInstanceChecker checker(*blocks, [&toolkit] { return toolkit.MainWindowHandle(); });
    CQuorvexApp app(toolkit, *platform, checker);
    return app.Run();
}
