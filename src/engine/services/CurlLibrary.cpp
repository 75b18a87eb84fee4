// The HTTP library, opened at the first request (engine/core/LazyLibrary.h says why). Every
// curl function the game calls has a line here; a call to one without a line does not link.

// The two functions of variable arguments are defined here, so without the header's checks of
// their arguments' types; the calls in HttpClient.cpp keep those.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>

#include "engine/core/LazyLibrary.h"

namespace {

constinit engine::LazyLibrary curl("libcurl.so.4", "libcurl4");

// Any function pointer goes through the arguments as this; curl casts it back to the type the
// option takes.
using AnyFunction = void (*)();

}  // namespace

SA_LAZY_FUNCTION(curl, CURLcode, curl_global_init, long)
SA_LAZY_FUNCTION(curl, void, curl_global_cleanup)
SA_LAZY_FUNCTION(curl, const char*, curl_easy_strerror, CURLcode)
SA_LAZY_FUNCTION(curl, curl_slist*, curl_slist_append, curl_slist*, const char*)
SA_LAZY_FUNCTION(curl, void, curl_slist_free_all, curl_slist*)

SA_LAZY_FUNCTION(curl, CURL*, curl_easy_init)
SA_LAZY_FUNCTION(curl, void, curl_easy_cleanup, CURL*)

SA_LAZY_FUNCTION(curl, CURLM*, curl_multi_init)
SA_LAZY_FUNCTION(curl, CURLMcode, curl_multi_cleanup, CURLM*)
SA_LAZY_FUNCTION(curl, CURLMcode, curl_multi_add_handle, CURLM*, CURL*)
SA_LAZY_FUNCTION(curl, CURLMcode, curl_multi_remove_handle, CURLM*, CURL*)
SA_LAZY_FUNCTION(curl, CURLMcode, curl_multi_perform, CURLM*, int*)
SA_LAZY_FUNCTION(curl, CURLMcode, curl_multi_poll, CURLM*, curl_waitfd*, unsigned int, int, int*)
SA_LAZY_FUNCTION(curl, CURLMcode, curl_multi_wakeup, CURLM*)
SA_LAZY_FUNCTION(curl, CURLMsg*, curl_multi_info_read, CURLM*, int*)

// An option's number says the type of its one argument: each type has its range of numbers.
extern "C" CURLcode curl_easy_setopt(CURL* easy, CURLoption option, ...) {
    static const auto real = curl.Function<decltype(&curl_easy_setopt)>("curl_easy_setopt");
    std::va_list arguments;
    va_start(arguments, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = real(easy, option, va_arg(arguments, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        result = real(easy, option, va_arg(arguments, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        result = real(easy, option, va_arg(arguments, AnyFunction));
    } else if (option < CURLOPTTYPE_BLOB) {
        result = real(easy, option, va_arg(arguments, curl_off_t));
    } else {
        result = real(easy, option, va_arg(arguments, curl_blob*));
    }
    va_end(arguments);
    return result;
}

// Every piece of information is written through a pointer.
extern "C" CURLcode curl_easy_getinfo(CURL* easy, CURLINFO info, ...) {
    static const auto real = curl.Function<decltype(&curl_easy_getinfo)>("curl_easy_getinfo");
    std::va_list arguments;
    va_start(arguments, info);
    const CURLcode result = real(easy, info, va_arg(arguments, void*));
    va_end(arguments);
    return result;
}
