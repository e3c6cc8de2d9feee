#pragma once
// libcurl, and the OpenSSL it runs on, are opened at their first use, not when the program
// starts: with the thirty-odd libraries they bring they cost every start some fifteen
// milliseconds, and most starts never reach a server. Every call of theirs goes through
// orv::NetLibraries().
//
// Threads: any; the libraries are opened (and libcurl's global set-up run) once, by the first
// caller, and stay open. When they
// cannot be opened, m_strWhy says why and the calls fail as they fail without memory:
// easy_init and slist_append give null, the CURLcode calls CURLE_FAILED_INIT, the digests 0.
#include <wx/string.h>

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace orv {

struct stNetLibraries {
    wxString m_strWhy; // why they could not be opened; empty when they were

    // libcurl
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;

    // OpenSSL: digests of host keys, and the checks of a TLS peer inside libcurl's callback
    decltype(&EVP_Digest) evp_digest = nullptr;
    decltype(&EVP_sha1) evp_sha1 = nullptr;
    decltype(&EVP_sha256) evp_sha256 = nullptr;
    decltype(&HMAC) hmac = nullptr;
    decltype(&CRYPTO_get_ex_new_index) crypto_get_ex_new_index = nullptr;
    decltype(&BIO_new) bio_new = nullptr;
    decltype(&BIO_s_mem) bio_s_mem = nullptr;
    decltype(&BIO_ctrl) bio_ctrl = nullptr;
    decltype(&BIO_free) bio_free = nullptr;
    decltype(&X509_NAME_print_ex) x509_name_print_ex = nullptr;
    decltype(&ASN1_TIME_print) asn1_time_print = nullptr;
    decltype(&X509_digest) x509_digest = nullptr;
    decltype(&X509_check_ip_asc) x509_check_ip_asc = nullptr;
    decltype(&X509_check_host) x509_check_host = nullptr;
    decltype(&X509_STORE_CTX_get_ex_data) x509_store_ctx_get_ex_data = nullptr;
    decltype(&SSL_get_ex_data_X509_STORE_CTX_idx) ssl_get_ex_data_x509_store_ctx_idx = nullptr;
    decltype(&SSL_get_SSL_CTX) ssl_get_ssl_ctx = nullptr;
    decltype(&SSL_CTX_get_ex_data) ssl_ctx_get_ex_data = nullptr;
    decltype(&SSL_CTX_set_ex_data) ssl_ctx_set_ex_data = nullptr;
    decltype(&SSL_CTX_set_verify) ssl_ctx_set_verify = nullptr;
    decltype(&X509_STORE_CTX_get0_cert) x509_store_ctx_get0_cert = nullptr;
    decltype(&X509_STORE_CTX_set_error) x509_store_ctx_set_error = nullptr;
    decltype(&X509_STORE_CTX_get_error) x509_store_ctx_get_error = nullptr;
    decltype(&X509_STORE_CTX_get_error_depth) x509_store_ctx_get_error_depth = nullptr;
    decltype(&X509_verify_cert_error_string) x509_verify_cert_error_string = nullptr;
    decltype(&X509_get_subject_name) x509_get_subject_name = nullptr;
    decltype(&X509_get_issuer_name) x509_get_issuer_name = nullptr;
    decltype(&X509_get0_notBefore) x509_get0_notbefore = nullptr;
    decltype(&X509_get0_notAfter) x509_get0_notafter = nullptr;
};

const stNetLibraries& NetLibraries();

} // namespace orv
