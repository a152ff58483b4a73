#pragma once

namespace kelmirad {
class Progress;
}

// Produces all lists of a run in one go and resets the loaded templates.
class TrbSuper {
public:
    explicit TrbSuper(kelmirad::Progress *progress) : xProgressbar(progress) {}
    void SetProgbar(kelmirad::Progress *progress) { xProgressbar = progress; }
    // Removed papers, routing, the adviser and clerk lists the settings ask for, the tax-adviser
    // lists with their module: 1, or -1 at the first list that fails.
    int CreateListenAll(int run);
    // Every list object forgets its template: 1.
    int Unload();

    kelmirad::Progress *xProgressbar;
};

extern TrbSuper *crbSuper;
