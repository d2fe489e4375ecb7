// Tessary, the screen map editor. Started without arguments; reads no command line.
#include <QApplication>
#include <QMessageBox>

#include "AppDir.h"
#include "MapWindow.h"
#include "qt/QtPrompts.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::QtPrompts prompts;
    try {
        tessary::MapWindow window(prompts, platform::AppDir());
        prompts.setParent(&window);
        window.show();
        return app.exec();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, "tessary", QString::fromStdString(e.what()));
        return 1;
    }
}
