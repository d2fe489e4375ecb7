#include "WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace platform {

namespace {

// Enough of a window to recognise it and drag it by its top edge.
constexpr long long kGrip = 64;

long long Overlap(long long from, long long length, long long areaFrom, long long areaLength) {
    return std::max(0LL, std::min(from + length, areaFrom + areaLength) - std::max(from, areaFrom));
}

}  // namespace

QRect PlaceOnScreens(int left, int top, QSize size, const QList<QRect>& screens) {
    // The stored rectangle is made only once it is known to lie on a screen: at the
    // ends of the int range its right edge would not fit an int.
    if (screens.isEmpty()) return QRect(QPoint(left, top), size);
    for (const QRect& area : screens) {
        const long long wide = Overlap(left, size.width(), area.x(), area.width());
        const long long high = Overlap(top, size.height(), area.y(), area.height());
        if (wide >= std::min<long long>(kGrip, size.width()) && high >= std::min<long long>(kGrip, size.height())) {
            // A side cut to the screen's length starts at the screen's edge, or the cut
            // window would still stand out of it.
            const QSize cut = size.boundedTo(area.size());
            return QRect(cut.width() < size.width() ? area.x() : left, cut.height() < size.height() ? area.y() : top,
                         cut.width(), cut.height());
        }
    }
    const QRect& primary = screens.front();
    const QSize cut = size.boundedTo(primary.size());
    return QRect(primary.topLeft() + QPoint((primary.width() - cut.width()) / 2, (primary.height() - cut.height()) / 2),
                 cut);
}

void RestoreWindowPlace(QWidget& window, int left, int top, int width, int height) {
    window.resize(width, height);
    // The stored size is the inside of the window; the window manager's title bar comes
    // on top of it, and is not known before the window is shown.
    const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    QList<QRect> screens;
    const auto inside = [titleBar](const QScreen* screen) {
        return screen->availableGeometry().adjusted(0, 0, 0, -titleBar);
    };
    if (QScreen* primary = QGuiApplication::primaryScreen()) screens.push_back(inside(primary));
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen()) screens.push_back(inside(screen));
    // The size as the window took it: Qt bounds it by the window's minimum and maximum.
    const QRect place = PlaceOnScreens(left, top, window.size(), screens);
    window.resize(place.size());
    window.move(place.topLeft());
}

}  // namespace platform
