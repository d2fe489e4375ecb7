// A main window over temporary folders, with scripted prompts, recorded starts and a
// private window registry, for the widget tests.
#pragma once

#include "TFrmFile.h"

#include "AtomicFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace dorvane {

// As typed: press and release, as spontaneous events.
inline void Key(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(target, Qt::Key(key), mods);
}

inline QStringList Lines(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

class RecordingLauncher : public LaunchServices {
public:
    struct Start {
        std::vector<std::string> argv;
        std::string cwd;
    };
    bool start(const std::vector<std::string>& argv, const std::string& cwd, std::string*) override {
        starts.push_back({argv, cwd});
        return true;
    }
    void findAssociation(const std::string&, AssociationAnswer answer) override { answer(associated, unanswered); }
    bool openAssociated(const std::string& path, std::string*, FailedLater) override {
        opened.push_back(path);
        return true;
    }
    std::vector<Start> starts;
    std::vector<std::string> opened;
    bool associated = true;
    std::string unanswered;  // set: the desktop's helper "did not answer"
};

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Short: the registry's socket paths below it must fit a socket address.
        static int counter = 0;
        root = std::filesystem::temp_directory_path() /
               ("dw_" + std::to_string(getpid()) + "_" + std::to_string(++counter));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "app");
        std::filesystem::create_directories(root / "desk");
        std::filesystem::create_directories(root / "work");
        std::filesystem::create_directories(root / "runtime" / "msx-suite");
        chmod((root / "runtime").c_str(), 0700);
        chmod((root / "runtime" / "msx-suite").c_str(), 0700);
    }
    void TearDown() override {
        window.reset();
        std::filesystem::remove_all(root);
    }
    std::string path(const std::string& rel) const { return (root / rel).string(); }
    void file(const std::string& rel, const std::string& bytes = "x") { platform::WriteFileAtomic(root / rel, bytes); }
    void folder(const std::string& rel) { std::filesystem::create_directories(root / rel); }

    FileWindowEnv testEnv() {
        FileWindowEnv env;
        env.appDir = path("app") + "/";
        env.desktopDir = path("desk") + "/";
        env.startDir = path("work");
        env.prompts = &prompts;
        env.launcher = &launcher;
        env.registry = platform::WindowRegistry(root / "runtime" / "msx-suite");
        env.folderReadWaitMs = folderReadWaitMs;
        env.listingWaitMs = listingWaitMs;
        env.askConflict = [this](const std::string&, const std::string& target) {
            conflictsAsked.push_back(target);
            if (whileAsked) whileAsked();
            if (conflicts.empty()) return ConflictChoice(ConflictAnswer::Skip);
            ConflictChoice c = conflicts.front();
            conflicts.pop_front();
            return c;
        };
        return env;
    }

    TFrmFile& open(std::vector<std::string> args, const std::string& ini = "") {
        if (!ini.empty()) file("app/dorvan.ini", ini);
        FileWindowEnv env = testEnv();
        env.args = std::move(args);
        window = std::make_unique<TFrmFile>(std::move(env));
        return *window;
    }

    // Waits until the copy, move and delete jobs have ended and reported.
    void settle() { ASSERT_TRUE(waitFor([&] { return window->fileJobsIdle(); }, 60000)); }

    template <class Pred>
    static bool waitFor(Pred pred, int ms = 5000) {
        QElapsedTimer t;
        t.start();
        while (!pred() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
        return pred();
    }

    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& s : prompts.shown) out.push_back(s.text + " / " + s.caption);
        return out;
    }

    std::filesystem::path root;
    // The test folders are small: waiting for them keeps the listing there at once.
    int folderReadWaitMs = 60000;
    int listingWaitMs = 60000;  // the same for their sort
    platform::ScriptedPrompts prompts;
    RecordingLauncher launcher;
    std::deque<ConflictChoice> conflicts;  // answers, in order; then Skip
    std::vector<std::string> conflictsAsked;
    std::function<void()> whileAsked;  // runs while a question is open, as a modal dialog would
    std::unique_ptr<TFrmFile> window;
};

}  // namespace dorvane
