// dorvane: the suite's tabbed file manager. Arguments are folders to open as tabs;
// "-n" starts a new instance instead of handing them to the running one.
#include "SingleInstance.h"
#include "TFrmFile.h"

#include "AppDir.h"
#include "FolderPath.h"

#include <QApplication>
#include <QMessageBox>
#include <QStandardPaths>

#include <unistd.h>

#include <memory>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string startDir;
    if (char* cwd = getcwd(nullptr, 0)) {
        startDir = cwd;
        free(cwd);
    }
    // Held while this window runs.
    std::unique_ptr<platform::InstanceLock> instanceLock;
    try {
        platform::WindowRegistry registry;
        platform::InstanceClaim claim = dorvane::ClaimFileManager(args, startDir, registry);
        if (claim.handedOver) return 0;
        instanceLock = std::move(claim.lock);
    } catch (const std::exception&) {
        // No usable registry folder: this instance simply runs on its own.
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("dorvan");
    try {
        dorvane::FileWindowEnv env;
        env.appDir = platform::AppDir();
        QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        env.desktopDir = dorvane::WithSlash(desktop.isEmpty() ? dorvane::HomeFolder() : desktop.toStdString());
        env.startDir = startDir.empty() ? dorvane::HomeFolder() : startDir;
        env.args = args;
        dorvane::TFrmFile window(std::move(env));
        window.show();
        return app.exec();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, "dorvan", QString::fromStdString(e.what()));
        return 1;
    }
}
