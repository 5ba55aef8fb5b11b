#include "app/AppDelegate.h"
#include "app/QuitOnSignals.h"
#include "ocr/TesseractRecognizer.h"
#include "platform/x11/DesktopServices.h"

#include <QApplication>
#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // One heap for every thread. The recognition thread's own heap kept the free memory
    // at its top for good (only the main heap's top is ever given back), about 10 MB
    // after the first capture; the threads here take turns, so sharing costs nothing.
    mallopt(M_ARENA_MAX, 1);
#endif
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Lettrix"));
    QApplication::setApplicationName(QStringLiteral("Lettrix"));
    QApplication::setQuitOnLastWindowClosed(false);
    QuitOnSignals quitOnSignals;

    AppDelegate delegate(platform::makeDesktopServices(), ocr::makeDefaultRecognizer());
    if (!delegate.applicationDidFinishLaunching())
        return 0;
    return app.exec();
}
