/*
 * Opens the shared library with dlopen on the first call of get(), fills the function pointers one
 * by one through resolve(), and last runs libcurl's global initialisation. A failure at any of
 * these steps throws, so a reference that get() returns has its pointers set and libcurl started.
 */
#include "CurlLibrary.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace {

// The name of the library's ABI, which every libcurl 7 and 8 keeps.
constexpr const char* LibraryName = "libcurl.so.4";

std::string lastLoadError()
{
    // dlerror() forgets the message once it has returned it, so it is called once and its result
    // copied.
    const char* error = ::dlerror();
    return error ? error : "unknown error";
}

} // namespace

const CurlLibrary& CurlLibrary::get()
{
    // C++ lets one thread initialise a local static while others wait; if the constructor throws,
    // the next call tries again.
    static const CurlLibrary library;
    return library;
}

// RTLD_NOW binds all symbols here, so a broken dependency fails the load and not some later call.
CurlLibrary::CurlLibrary() : handle_(::dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL))
{
    if (!handle_)
        throw std::runtime_error("cannot load libcurl: " + lastLoadError());
    resolve(easyInit, "curl_easy_init");
    resolve(easySetopt, "curl_easy_setopt");
    resolve(easyGetinfo, "curl_easy_getinfo");
    resolve(easyCleanup, "curl_easy_cleanup");
    resolve(easyStrerror, "curl_easy_strerror");
    resolve(multiInit, "curl_multi_init");
    resolve(multiSetopt, "curl_multi_setopt");
    resolve(multiAddHandle, "curl_multi_add_handle");
    resolve(multiRemoveHandle, "curl_multi_remove_handle");
    resolve(multiPerform, "curl_multi_perform");
    resolve(multiPoll, "curl_multi_poll");
    resolve(multiInfoRead, "curl_multi_info_read");
    resolve(multiCleanup, "curl_multi_cleanup");
    resolve(url, "curl_url");
    resolve(urlSet, "curl_url_set");
    resolve(urlGet, "curl_url_get");
    resolve(urlCleanup, "curl_url_cleanup");
    resolve(urlStrerror, "curl_url_strerror");
    resolve(freeText, "curl_free");
    decltype(&::curl_global_init) globalInit = nullptr;
    resolve(globalInit, "curl_global_init");
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        throw std::runtime_error("cannot start libcurl");
    // The library stays loaded until the process ends: its threads and handlers may outlive any
    // one check.
}

template <typename Function> void CurlLibrary::resolve(Function& function, const char* name)
{
    // Function is deduced from the pointer passed in, which gives dlsym's untyped address the
    // signature from libcurl's header.
    function = reinterpret_cast<Function>(::dlsym(handle_, name));
    if (!function)
        throw std::runtime_error(std::string("cannot load libcurl: no ") + name + " in " + LibraryName);
}
