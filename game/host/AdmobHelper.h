// Asks the app's host activity to show an interstitial ad. Main thread only.
#pragma once

class AdmobHelper {
public:
    AdmobHelper() = delete;

    // Host method "displayInterstitial". Returns at once; the host shows an ad if it has
    // one. A host without the method makes this do nothing, silently.
    static void displayInterstitial();
};
