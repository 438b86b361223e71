#pragma once
// The libcurl set-up every outside request of the game shares.
#include <curl/curl.h>

#include <string>

namespace services {

// A libcurl handle for a GET of `url`, limited to http and https (redirects too), without
// signals, with the game's user agent; libcurl is initialised on first use. Null when libcurl
// cannot start. Free it with curl_easy_cleanup.
CURL* NewHttpGet(const std::string& url);

}  // namespace services
