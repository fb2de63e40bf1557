#include "Platform.h"

// Windows ends a session by closing every window, which reaches this one as any other close.
void closeOnTerminate(QWidget &) {}

bool usesSystemFileDialog()
{
    return true;
}
