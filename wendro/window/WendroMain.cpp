// wendro / wendro2: translate a ".g" source into DarkBASIC Pro or AGK BASIC, compile
// it when asked, and show the result or the error. The flavour is set at build time.
#include "AppDir.h"
#include "qt/QtPrompts.h"
#include "TranslatorJob.h"
#include "TranslatorWindow.h"
#include "WindowRegistry.h"

#include <QApplication>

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

    // A source that cannot be read is told without a window that would only flash up.
    if (!args.source.empty()) {
        if (auto problem = wendro::UnreadableSource(args.source)) {
            platform::QtPrompts().message(*problem, flavor == wendro::Flavor::DarkBasic ? "Wendro" : "Wendro2",
                                          platform::Buttons::Ok, {platform::Icon::Stop, std::nullopt});
            return 1;
        }
    }
    // The window shows at once; the source is read and translated behind it.
    wendro::TranslatorWindow window(flavor, args.source, wendro::JobOutcome{});
    window.show();
    window.translate(args, env);
    const int code = app.exec();
    return window.failed() ? 1 : code;
}
