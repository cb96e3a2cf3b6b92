/*
 * Joins a host, a fixed path and an identifier into a store address. Only the identifier is
 * encoded, so the path keeps its own '/', '?' and '='.
 */
#include "game/host/StoreAddress.h"

#if !defined(DL_STORE_WEB_HOST) || !defined(DL_STORE_PACKAGE_ID) || !defined(DL_STORE_DEVELOPER_NAME)
#error "the store settings are set by game/host/HostSettings.cmake"
#endif

namespace {

bool isUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string makeStoreAddress(std::string_view webHost, std::string_view pathAndQuery, std::string_view id) {
    while (!webHost.empty() && webHost.back() == '/') webHost.remove_suffix(1);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out(webHost);
    out += pathAndQuery;
    for (const char c : id) {
        if (isUnreserved(c)) {
            out += c;
        } else {
            // Made unsigned first, because shifting a negative char would index before kHex. A
            // space, 0x20, becomes "%20".
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string storeDetailsAddress() {
    return makeStoreAddress(DL_STORE_WEB_HOST, "/store/apps/details?id=", DL_STORE_PACKAGE_ID);
}

std::string storeDeveloperAddress() {
    return makeStoreAddress(DL_STORE_WEB_HOST, "/store/apps/developer?id=", DL_STORE_DEVELOPER_NAME);
}
