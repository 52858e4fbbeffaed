#pragma once
class QApplication;

// The figures of the program's windows run them in the bench's own process on Qt's
// offscreen platform (unless QT_QPA_PLATFORM says otherwise). The application is made on
// first use and lives until the bench ends.
QApplication& BenchApplication();
