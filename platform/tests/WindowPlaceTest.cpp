#include "qt/WindowPlace.h"

#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <climits>

using platform::PlaceOnScreens;

namespace {

const QRect kPrimary(0, 0, 1280, 1024);
const QRect kRight(1280, 0, 800, 600);

struct Row {
    const char* name;
    int left, top;
    QSize size;
    QList<QRect> screens;
    QRect expected;
};

}  // namespace

TEST(WindowPlace, AWindowWithTooLittleOnAnyScreenComesOntoThePrimaryOne) {
    const Row rows[] = {
        {"on the primary screen", 10, 20, {700, 900}, {kPrimary}, {10, 20, 700, 900}},
        {"partly off the left edge", -500, 0, {700, 900}, {kPrimary}, {-500, 0, 700, 900}},
        {"64 pixels showing at the right", 1216, 960, {700, 900}, {kPrimary}, {1216, 960, 700, 900}},
        {"63 pixels showing at the right", 1217, 0, {700, 900}, {kPrimary}, {290, 62, 700, 900}},
        {"on the second screen", 1500, 100, {700, 400}, {kPrimary, kRight}, {1500, 100, 700, 400}},
        {"the second screen unplugged", 1500, 100, {700, 400}, {kPrimary}, {290, 312, 700, 400}},
        {"a small window wholly shown", 0, 0, {40, 30}, {kPrimary}, {0, 0, 40, 30}},
        {"taller than its screen: cut to it", 10, 0, {720, 8202}, {kPrimary}, {10, 0, 720, 1024}},
        {"cut lower down: moved up onto it", 10, 49, {720, 8202}, {kPrimary}, {10, 0, 720, 1024}},
        {"cut in width: moved to its left", 600, 49, {2000, 500}, {kPrimary}, {0, 49, 1280, 500}},
        {"far left, larger than the screen", INT_MIN, 0, {32767, 786}, {kPrimary}, {0, 119, 1280, 786}},
        {"far right and below", INT_MAX, INT_MAX, {700, 900}, {kPrimary}, {290, 62, 700, 900}},
        {"no screen known", 5000, 5000, {700, 900}, {}, {5000, 5000, 700, 900}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PlaceOnScreens(row.left, row.top, row.size, row.screens), row.expected);
    }
}

TEST(WindowPlace, RestoringAPlaceOffEveryScreenShowsTheWindow) {
    QWidget window;
    platform::RestoreWindowPlace(window, INT_MIN, INT_MIN, INT_MAX, 300);
    window.show();
    const QRect frame(window.pos(), window.size());
    EXPECT_TRUE(window.screen()->availableGeometry().contains(frame)) << frame.x() << "," << frame.y();
}
