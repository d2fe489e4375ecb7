#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// Gives a test process (and every program it starts) a runtime folder of its own, so
// windows that tests register never meet those of tests running beside them, nor the
// user's own programs.
class PrivateRuntimeDir {
public:
    PrivateRuntimeDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "suite-run-XXXXXX").string();
        if (mkdtemp(tmpl.data())) {
            m_path = tmpl;
            setenv("XDG_RUNTIME_DIR", tmpl.c_str(), 1);
        }
    }
    ~PrivateRuntimeDir() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    PrivateRuntimeDir(const PrivateRuntimeDir&) = delete;
    PrivateRuntimeDir& operator=(const PrivateRuntimeDir&) = delete;

private:
    std::filesystem::path m_path;
};
