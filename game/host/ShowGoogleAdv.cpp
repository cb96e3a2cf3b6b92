/*
 * Forwards the screens' ad request to AdmobHelper, adding no checks.
 */
#include "game/host/ShowGoogleAdv.h"

#include "game/host/AdmobHelper.h"

void ShowGoogleAdv::showGoogle() { AdmobHelper::displayInterstitial(); }
