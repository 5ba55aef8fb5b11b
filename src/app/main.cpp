#include "AppDelegate.h"
#include "DesktopServices.h"
#include "QuitOnSignals.h"
#include "TesseractRecognizer.h"

#include <QApplication>

int main(int argc, char** argv) {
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
