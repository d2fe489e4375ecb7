// Quelpix: the suite's pixel editor for small bitmaps such as MSX characters and
// sprites. Reads no command line; finds "pixmoor.ini" and its palettes beside itself.
#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <exception>

#include "AppDir.h"
#include "MainWindow.h"
#include "qt/QtPrompts.h"
#include "qt/WindowLink.h"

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
    // Findable by the suite's other programs (and closable by them, which asks first).
    std::unique_ptr<platform::WindowLink> link;
    try {
        link = std::make_unique<platform::WindowLink>(window.get(), "TForm1");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quelpix: not registered with the other programs: %s\n", e.what());
    }
    window->show();
    return app.exec();
}
