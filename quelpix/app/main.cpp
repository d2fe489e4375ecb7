// Quelpix: the suite's pixel editor for small bitmaps such as MSX characters and
// sprites. Reads no command line; finds "pixmoor.ini" and its palettes beside itself.
#include <QApplication>
#include <QMessageBox>

#include <exception>

#include "AppDir.h"
#include "MainWindow.h"
#include "qt/QtPrompts.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::QtPrompts prompts;
    quelpix::QtDialogs dialogs;
    std::unique_ptr<quelpix::MainWindow> window;
    try {
        window = std::make_unique<quelpix::MainWindow>(platform::AppDir(), prompts, dialogs);
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, "pixmoor", QString::fromStdString(e.what()));
        return 1;
    }
    prompts.setParent(window.get());
    window->show();
    return app.exec();
}
