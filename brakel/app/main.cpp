// brakel: the suite's build launcher. One run does one job, chosen by the extension of
// the file named by "infile=", and ends itself; its exit code is always 0.
#include "AppDir.h"
#include "qt/QtPrompts.h"
#include "SystemLaunchHost.h"
#include "TForm1.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The disk images are read back with mtools, which would refuse a 720 KB MSX
    // image's boot sector without this.
    setenv("MTOOLS_SKIP_CHECK", "1", 1);
    app.setQuitOnLastWindowClosed(true);
    std::vector<std::string> args(argv + 1, argv + argc);
    platform::QtPrompts prompts;
    brakel::SystemLaunchHost host(prompts);
    brakel::TForm1 form(host, prompts, platform::AppDir(), std::move(args));
    prompts.setParent(&form);
    QObject::connect(&form, &brakel::TForm1::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    form.begin();
    if (form.outcome() != brakel::LaunchOutcome::Quit) app.exec();
    return 0;
}
