/*
 * Opens libcurl and the OpenSSL libraries at run time and fills a table of function pointers
 * through which the engine calls them. The first call of NetLibraries() runs Open(), which loads
 * the libraries, looks up each call and initialises libcurl, in that order. If a step fails,
 * Failed() supplies a table of stubs that report errors in the way the real calls do, with the
 * reason in m_strWhy. Callers can thus use their ordinary error handling.
 */
#include "remote/engine/net/orvNetLibraries.h"

#include <dlfcn.h>

// ORV_CURL_SONAME, ORV_SSL_SONAME and ORV_CRYPTO_SONAME: the libraries the build compiled
// against, named by the build.

namespace orv {
namespace {

// What the calls do when the libraries could not be opened: fail as they fail without memory.
CURLcode NoGlobalInit(long)
{
    return CURLE_FAILED_INIT;
}
// A null handle is also how the real call reports failure.
CURL* NoEasyInit()
{
    return nullptr;
}
// Variadic like the real call, so that its address fits the same table field.
CURLcode NoSetOpt(CURL*, CURLoption, ...)
{
    return CURLE_FAILED_INIT;
}
// Writes nothing to the caller's output variable, which keeps the value it had.
CURLcode NoGetInfo(CURL*, CURLINFO, ...)
{
    return CURLE_FAILED_INIT;
}
CURLcode NoPerform(CURL*)
{
    return CURLE_FAILED_INIT;
}
// Nothing to release, since NoEasyInit hands out no handle.
void NoCleanup(CURL*) {}
const char* NoStrError(CURLcode)
{
    return "The network library could not be loaded.";
}
curl_slist* NoSlistAppend(curl_slist*, const char*)
{
    return nullptr;
}
void NoSlistFreeAll(curl_slist*) {}
// Zero means failure and leaves md and its length unset; HostKeyFingerprint then returns an empty
// string.
int NoDigest(const void*, size_t, unsigned char*, unsigned int*, const EVP_MD*, ENGINE*)
{
    return 0;
}
// The null goes on to NoDigest or NoHmac, which ignore it.
const EVP_MD* NoMd()
{
    return nullptr;
}
// Null makes NameMatches reject a hashed name.
unsigned char* NoHmac(const EVP_MD*, const void*, int, const unsigned char*, size_t, unsigned char*, unsigned int*)
{
    return nullptr;
}

// F is deduced from the table field, so the cast accepts any pairing: a name looked up into the
// wrong field compiles without complaint and fails only when called.
template <typename F>
bool Find(void* library, const char* name, F& out)
{
    out = reinterpret_cast<F>(dlsym(library, name));
    return out != nullptr;
}

// Stubs cover the libcurl calls, the digests and the HMAC. The certificate, BIO and SSL entries
// get none, so they may be used only where the libraries did open.
stNetLibraries Failed(const char* why)
{
    stNetLibraries none;
    // Copied at once, because text from dlerror lasts only until the next call of that family.
    none.m_strWhy = wxString::FromUTF8(why);
    none.global_init = &NoGlobalInit;
    none.easy_init = &NoEasyInit;
    none.easy_setopt = &NoSetOpt;
    none.easy_getinfo = &NoGetInfo;
    none.easy_perform = &NoPerform;
    none.easy_cleanup = &NoCleanup;
    none.easy_strerror = &NoStrError;
    none.slist_append = &NoSlistAppend;
    none.slist_free_all = &NoSlistFreeAll;
    none.evp_digest = &NoDigest;
    none.evp_sha1 = &NoMd;
    none.evp_sha256 = &NoMd;
    none.hmac = &NoHmac;
    return none;
}

stNetLibraries Open()
{
    stNetLibraries l;
    // Opened for good: handles of libcurl's stay in use until the process ends.
    void* curl = dlopen(ORV_CURL_SONAME, RTLD_NOW | RTLD_LOCAL);
    // Each library is tried only if the one before it opened, so dlerror still tells of the first
    // failure.
    void* ssl = curl ? dlopen(ORV_SSL_SONAME, RTLD_NOW | RTLD_LOCAL) : nullptr;
    void* crypto = ssl ? dlopen(ORV_CRYPTO_SONAME, RTLD_NOW | RTLD_LOCAL) : nullptr;
    // Null here stands for a failure of any of the three, as the chain above passes it on.
    if (!crypto) {
        const char* why = dlerror();
        return Failed(why ? why : "cannot open " ORV_CURL_SONAME);
    }
    // Stops at the first name not found, which leaves that name in dlerror's message. A call added
    // to the table needs its lookup here, with the library that exports it.
    const bool found = Find(curl, "curl_global_init", l.global_init) && Find(curl, "curl_easy_init", l.easy_init) &&
                       Find(curl, "curl_easy_setopt", l.easy_setopt) &&
                       Find(curl, "curl_easy_getinfo", l.easy_getinfo) &&
                       Find(curl, "curl_easy_perform", l.easy_perform) &&
                       Find(curl, "curl_easy_cleanup", l.easy_cleanup) &&
                       Find(curl, "curl_easy_strerror", l.easy_strerror) &&
                       Find(curl, "curl_slist_append", l.slist_append) &&
                       Find(curl, "curl_slist_free_all", l.slist_free_all) &&
                       Find(crypto, "EVP_Digest", l.evp_digest) && Find(crypto, "EVP_sha1", l.evp_sha1) &&
                       Find(crypto, "EVP_sha256", l.evp_sha256) && Find(crypto, "HMAC", l.hmac) &&
                       Find(crypto, "CRYPTO_get_ex_new_index", l.crypto_get_ex_new_index) &&
                       Find(crypto, "BIO_new", l.bio_new) && Find(crypto, "BIO_s_mem", l.bio_s_mem) &&
                       Find(crypto, "BIO_ctrl", l.bio_ctrl) && Find(crypto, "BIO_free", l.bio_free) &&
                       Find(crypto, "X509_NAME_print_ex", l.x509_name_print_ex) &&
                       Find(crypto, "ASN1_TIME_print", l.asn1_time_print) &&
                       Find(crypto, "X509_digest", l.x509_digest) &&
                       Find(crypto, "X509_check_ip_asc", l.x509_check_ip_asc) &&
                       Find(crypto, "X509_check_host", l.x509_check_host) &&
                       Find(crypto, "X509_STORE_CTX_get_ex_data", l.x509_store_ctx_get_ex_data) &&
                       Find(ssl, "SSL_get_ex_data_X509_STORE_CTX_idx", l.ssl_get_ex_data_x509_store_ctx_idx) &&
                       Find(ssl, "SSL_get_SSL_CTX", l.ssl_get_ssl_ctx) &&
                       Find(ssl, "SSL_CTX_get_ex_data", l.ssl_ctx_get_ex_data) &&
                       Find(ssl, "SSL_CTX_set_ex_data", l.ssl_ctx_set_ex_data) &&
                       Find(ssl, "SSL_CTX_set_verify", l.ssl_ctx_set_verify) &&
                       Find(crypto, "X509_STORE_CTX_get0_cert", l.x509_store_ctx_get0_cert) &&
                       Find(crypto, "X509_STORE_CTX_set_error", l.x509_store_ctx_set_error) &&
                       Find(crypto, "X509_STORE_CTX_get_error", l.x509_store_ctx_get_error) &&
                       Find(crypto, "X509_STORE_CTX_get_error_depth", l.x509_store_ctx_get_error_depth) &&
                       Find(crypto, "X509_verify_cert_error_string", l.x509_verify_cert_error_string) &&
                       Find(crypto, "X509_get_subject_name", l.x509_get_subject_name) &&
                       Find(crypto, "X509_get_issuer_name", l.x509_get_issuer_name) &&
                       Find(crypto, "X509_get0_notBefore", l.x509_get0_notbefore) &&
                       Find(crypto, "X509_get0_notAfter", l.x509_get0_notafter);
    if (!found) {
        const char* why = dlerror();
        return Failed(why ? why : "a call is missing from " ORV_CURL_SONAME);
    }
    // Before any other call of libcurl's, and once: the first caller is alone here.
    if (const CURLcode code = l.global_init(CURL_GLOBAL_ALL); code != CURLE_OK)
        return Failed(l.easy_strerror(code));
    // By now every lookup has succeeded and libcurl is initialised.
    return l;
}

} // namespace

// The static is built once, and threads arriving meanwhile wait for it. A failure is kept as well:
// the libraries are not tried again until the process restarts. Open() must not call this
// function, as it would re-enter the unfinished initialisation.
const stNetLibraries& NetLibraries()
{
    static const stNetLibraries libraries = Open();
    return libraries;
}

} // namespace orv
