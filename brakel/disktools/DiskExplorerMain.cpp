// diskexplorer: the window disk tool of the suite, "diskexplorer <image> [/S]".
#include "DiskExplorerWindow.h"
#include "qt/QtPrompts.h"

#include <QApplication>

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::string image;
    for (int i = 1; i < argc && image.empty(); ++i) {
        const std::string arg = argv[i];
        if (arg != "/S" && arg != "/s") image = arg;  // "/S" asks for the usual view
    }
    if (image.empty()) {
        std::cerr << "usage: diskexplorer <disk image> [/S]\n";
        return 2;
    }
    setenv("MTOOLS_SKIP_CHECK", "1", 1);
    platform::QtPrompts prompts;
    brakel::DiskExplorerWindow window(image, prompts);
    prompts.setParent(&window);
    window.show();
    return app.exec();
}
