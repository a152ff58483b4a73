#pragma once

#include <QString>

namespace kelmirad {

// The start-up splash screen as the opening steps see it: numbered text items and a bar.
class SplashScreen {
public:
    virtual ~SplashScreen() = default;
    virtual void setItem(int index, const QString &text, bool visible) = 0;
    virtual void hideItem(int index) = 0;
    virtual void setProgressRange(int maximum, int step) = 0;
    virtual void advance(double by) = 0;
};

} // namespace kelmirad
