// libcurl, loaded the first time a link is checked rather than when the program starts. With the
// thirty-odd libraries it brings (TLS, Kerberos, LDAP, IDN, ...), loading it at start-up costs every
// run of the converter about 10 ms, more than converting a small file takes, while few runs check
// links. The functions keep libcurl's own types, taken from its header.
#pragma once

#include <curl/curl.h>

class CurlLibrary
{
public:
    // The library, loaded and initialised once per process, before any thread of its resolver
    // runs; throws std::runtime_error when it cannot be loaded or started.
    static const CurlLibrary& get();

    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;

    decltype(&::curl_easy_init) easyInit;
    decltype(&::curl_easy_setopt) easySetopt;
    decltype(&::curl_easy_getinfo) easyGetinfo;
    decltype(&::curl_easy_cleanup) easyCleanup;
    decltype(&::curl_easy_strerror) easyStrerror;
    decltype(&::curl_multi_init) multiInit;
    decltype(&::curl_multi_setopt) multiSetopt;
    decltype(&::curl_multi_add_handle) multiAddHandle;
    decltype(&::curl_multi_remove_handle) multiRemoveHandle;
    decltype(&::curl_multi_perform) multiPerform;
    decltype(&::curl_multi_poll) multiPoll;
    decltype(&::curl_multi_info_read) multiInfoRead;
    decltype(&::curl_multi_cleanup) multiCleanup;
    decltype(&::curl_url) url;
    decltype(&::curl_url_set) urlSet;
    decltype(&::curl_url_get) urlGet;
    decltype(&::curl_url_cleanup) urlCleanup;
    decltype(&::curl_url_strerror) urlStrerror;
    decltype(&::curl_free) freeText;

private:
    CurlLibrary();
    // Looks the function up by name into the pointer, or throws.
    template <typename Function> void resolve(Function& function, const char* name);

    void* handle_;
};
