// A program folder of its own for each widget test: the shipped sheet "fonts37.bmp"
// copied in, nothing else, so "edit.ini" and map files land where the test looks.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tessary {

class TempAppDir {
public:
    TempAppDir() {
        static int counter = 0;
        m_dir = std::filesystem::temp_directory_path() /
                ("tessary_ui_" + std::to_string(::getpid()) + "_" + std::to_string(++counter)) / "tessary";
        std::filesystem::create_directories(m_dir);
        std::filesystem::copy_file(std::filesystem::path(SUITE_DIR) / "tessary" / "fonts37.bmp", m_dir / "fonts37.bmp");
    }
    ~TempAppDir() { std::filesystem::remove_all(m_dir.parent_path()); }

    // With the trailing "/" the program's AppDir has.
    std::string appDir() const { return m_dir.string() + "/"; }
    std::filesystem::path path(const std::string& name) const { return m_dir / name; }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(m_dir / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(m_dir / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

private:
    std::filesystem::path m_dir;
};

}  // namespace tessary
