#pragma once

class QWidget;

// Closes `window` when the process gets SIGTERM, as a desktop session does at log-out, so that the
// program ends through its event loop like any other close.
void closeOnTerminate(QWidget &window);
