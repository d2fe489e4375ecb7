// wendro / wendro2: translate a ".g" source into DarkBASIC Pro or AGK BASIC, compile
// it when asked, and show the result or the error. The flavour is set at build time.
#include "AppDir.h"
#include "TranslatorJob.h"
#include "TranslatorWindow.h"
#include "WindowRegistry.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const wendro::Flavor flavor = TRANSLATOR_FLAVOR;
    auto args = wendro::ParseArguments(std::vector<std::string>(argv + 1, argv + argc));

    wendro::JobEnvironment env;
    env.programDir = platform::AppDir();
    try {
        env.runtimeDir = platform::WindowRegistry::DefaultDir().string();
    } catch (const std::exception&) {
        env.runtimeDir = env.programDir;
    }

    std::unique_ptr<wendro::CompileRun> compile;
    auto outcome = wendro::TranslateSource(flavor, args, env, &compile);
    if (outcome.kind == wendro::JobOutcome::Fatal) {
        QMessageBox::critical(nullptr, flavor == wendro::Flavor::DarkBasic ? "Wendro" : "Wendro2",
                              QString::fromStdString(outcome.fatal));
        return 1;
    }
    wendro::TranslatorWindow window(flavor, args.source, outcome);
    window.show();
    if (compile) window.compile(std::move(compile));
    return app.exec();
}
