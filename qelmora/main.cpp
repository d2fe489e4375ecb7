// Qelmora, the suite's editor. A start while an editor runs on the same display hands
// its files to that one and ends without a window. The decision comes first, before
// anything is built: the window takes a while, and a start in that time must still
// find that it is the second one.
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
    // Held while this editor runs, its settings written at close included.
    std::unique_ptr<platform::InstanceLock> instanceLock;
    try {
        registry = std::make_unique<platform::WindowRegistry>();
        platform::InstanceClaim claim = qelmora::ClaimEditor(*registry, args, std::filesystem::current_path());
        if (claim.handedOver) return 0;
        instanceLock = std::move(claim.lock);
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
