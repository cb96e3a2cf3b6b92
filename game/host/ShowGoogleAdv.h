// The ad request made by the screens' home and return buttons just before they change
// scene. Main thread only.
#pragma once

class ShowGoogleAdv {
public:
    ShowGoogleAdv() = delete;

    // Same as AdmobHelper::displayInterstitial(): returns at once, never fails visibly.
    static void showGoogle();
};
