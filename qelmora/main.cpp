// Qelmora, the suite's editor. A start while an editor runs hands its files to that
// one and ends without a window.
#include "AppDir.h"
#include "SingleInstance.h"
#include "TFrmQel1.h"
#include "qt/QtPrompts.h"

#include <QApplication>
#include <QMessageBox>

#include <filesystem>
#include <memory>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::unique_ptr<platform::WindowRegistry> registry;
    try {
        registry = std::make_unique<platform::WindowRegistry>();
        if (qelmora::ForwardToRunningInstance(*registry, args, std::filesystem::current_path())) return 0;
    } catch (const std::exception&) {
        // Without a usable registry this start simply runs on its own.
        registry.reset();
    }

    QApplication app(argc, argv);
    platform::QtPrompts prompts;
    try {
        qelmora::TFrmQel1 window(platform::AppDir(), prompts, args, registry.get());
        prompts.setParent(&window);
        window.show();
        return app.exec();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Qelmora"), QString::fromStdString(e.what()));
        return 0;
    }
}
