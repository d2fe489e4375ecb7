// The editor's window holding a 50 MB document of BASIC lines, as the benchmarks of
// the commands on a large text use it: reload() reads the file again before each
// measure, so that each starts from a freshly loaded text, as after opening it.
#pragma once

#include "DocumentTabsController.h"
#include "TFrmQel1.h"
#include "TestDir.h"
#include "WindowRegistry.h"

#include <fstream>
#include <string>

namespace qelmora {

class BigDocumentWindow {
public:
    // prompts answers the window's questions; the size question is answered Yes.
    BigDocumentWindow(TestDir& dir, platform::ScriptedPrompts& prompts)
        : m_prompts(prompts), m_registry(dir.appDir()), m_file((dir / "big.bas").string()),
          window(dir.appDir(), prompts, {}, &m_registry) {
        dir.write("kouho.ini", "PRINT\r\n");
        std::ofstream out(m_file, std::ios::binary);
        const std::string line = "10 PRINT \"HELLO WORLD\" : GOTO 10 ' abcdefghijklmnopqrstuvwxyz 0123456789\r\n";
        for (size_t n = 0; n < (size_t(50) << 20) / line.size(); ++n) out << line;
        out.close();
        window.show();
        m_prompts.answers = {platform::Answer::Yes};
        window.openFile(m_file);
    }

    const std::string& file() const { return m_file; }
    void reload() {
        m_prompts.answers = {platform::Answer::Yes};
        window.documents()->LoadTabFile("", true);
    }

private:
    platform::ScriptedPrompts& m_prompts;
    platform::WindowRegistry m_registry;
    std::string m_file;

public:
    TFrmQel1 window;
};

}  // namespace qelmora
