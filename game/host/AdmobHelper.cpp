#include "game/host/AdmobHelper.h"

#include "engine/host/HostCall.h"
#include "game/host/HostActivity.h"

void AdmobHelper::displayInterstitial() {
    // A missing method is not worth a log line here: ads are optional for the host.
    engine::hostCalls().callStatic({kHostActivityClassPath, "displayInterstitial", "()V"}, {});
}
