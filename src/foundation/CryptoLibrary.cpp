// The cryptography library, opened when a digest or a secure random string is first asked for
// (engine/core/LazyLibrary.h says why): a match, the menus and saving never ask. Every function
// of it the game calls has a line here; a call to one without a line does not link.

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstddef>

#include "engine/core/LazyLibrary.h"

namespace {

constinit engine::LazyLibrary crypto("libcrypto.so.3", "libssl3");

}  // namespace

SA_LAZY_FUNCTION(crypto, int, EVP_Digest, const void*, size_t, unsigned char*, unsigned int*,
                 const EVP_MD*, ENGINE*)
SA_LAZY_FUNCTION(crypto, const EVP_MD*, EVP_sha256)
SA_LAZY_FUNCTION(crypto, int, RAND_bytes, unsigned char*, int)
