// The Linux desktop program.
#include "main/qt/DesktopProgram.h"

int main(int argc, char** argv) {
    return qv::RunDesktopProgram(argc, argv);
}
