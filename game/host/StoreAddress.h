// The app store addresses opened through the host: this app's details page (the rating
// prompt) and the maker's developer page (the main menu). Their parts are build settings
// (DL_STORE_WEB_HOST, DL_STORE_PACKAGE_ID, DL_STORE_DEVELOPER_NAME).
#pragma once

#include <string>
#include <string_view>

// The store's web host + "/store/apps/details?id=" + this app's package identifier.
std::string storeDetailsAddress();
// The store's web host + "/store/apps/developer?id=" + the maker's developer name.
std::string storeDeveloperAddress();

// webHost (a trailing '/' dropped) + pathAndQuery + id, with every byte of id outside
// the unreserved characters (letters, digits, "-._~") percent-encoded, so a developer
// name with spaces or non-ASCII letters still makes a valid address.
std::string makeStoreAddress(std::string_view webHost, std::string_view pathAndQuery, std::string_view id);
