/*
 * Decides during the TLS handshake whether a server certificate passes, and keeps the facts of one
 * that does not. InstallTlsTrust gives libcurl the hook and the peer record; the hook stores that
 * record in the SSL context and sets the verify callback, which finds the record again and hands
 * it to TlsVerify. The record must be filled with the host, and the fingerprint if there is one,
 * before the transfer starts.
 */
#include "remote/engine/net/orvTlsTrust.h"
#include "remote/engine/net/orvNetLibraries.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace orv {

namespace {

int ProtocolIndex()
{
    // Allocated once per process, so the hook that stores the peer and the callback that fetches
    // it use the same slot.
    static const int index =
        NetLibraries().crypto_get_ex_new_index(CRYPTO_EX_INDEX_SSL_CTX, 0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

wxString NameText(const X509_NAME* name)
{
    BIO* bio = NetLibraries().bio_new(NetLibraries().bio_s_mem());
    if (!bio)
        return wxString();
    // Without the MSB escape, non-ASCII letters stay UTF-8 bytes, which the conversion below
    // reads.
    NetLibraries().x509_name_print_ex(bio, name, 0, XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB);
    char* data = nullptr;
    // Yields the length and a pointer into the BIO's own memory, so the text must be copied before
    // the BIO is freed.
    long len = NetLibraries().bio_ctrl(bio, BIO_CTRL_INFO, 0, reinterpret_cast<char*>(&data));
    wxString text = wxString::FromUTF8(data, static_cast<size_t>(len));
    NetLibraries().bio_free(bio);
    return text;
}

wxString TimeText(const ASN1_TIME* time)
{
    BIO* bio = NetLibraries().bio_new(NetLibraries().bio_s_mem());
    if (!bio)
        return wxString();
    NetLibraries().asn1_time_print(bio, time);
    char* data = nullptr;
    long len = NetLibraries().bio_ctrl(bio, BIO_CTRL_INFO, 0, reinterpret_cast<char*>(&data));
    wxString text = wxString::FromUTF8(data, static_cast<size_t>(len));
    NetLibraries().bio_free(bio);
    return text;
}

wxString Fingerprint(X509* cert)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!NetLibraries().x509_digest(cert, NetLibraries().evp_sha256(), md, &len))
        return wxString();
    wxString text;
    // Only the first byte goes without a colon: bytes 0A and FF give "0A:FF".
    for (unsigned int i = 0; i < len; ++i)
        text += wxString::Format(i ? ":%02X" : "%02X", md[i]);
    return text;
}

bool NamesHost(X509* cert, const std::string& host)
{
    // Compared with 1 because OpenSSL also returns negative codes, such as for a host that is no
    // IP address; such a host goes on to the name check.
    if (NetLibraries().x509_check_ip_asc(cert, host.c_str(), 0) == 1)
        return true;
    return NetLibraries().x509_check_host(cert, host.c_str(), host.size(), 0, nullptr) == 1;
}

int VerifyCallback(int preverifyOk, X509_STORE_CTX* store)
{
    auto* ssl = static_cast<SSL*>(
        NetLibraries().x509_store_ctx_get_ex_data(store, NetLibraries().ssl_get_ex_data_x509_store_ctx_idx()));
    SSL_CTX* ctx = ssl ? NetLibraries().ssl_get_ssl_ctx(ssl) : nullptr;
    auto* peer = ctx ? static_cast<stTlsPeer*>(NetLibraries().ssl_ctx_get_ex_data(ctx, ProtocolIndex())) : nullptr;
    // With no peer stored in the context, OpenSSL's own verdict stands.
    if (!peer)
        return preverifyOk;
    return TlsVerify(peer, preverifyOk, store);
}

CURLcode ContextHook(CURL*, void* sslCtx, void* self)
{
    auto* ctx = static_cast<SSL_CTX*>(sslCtx);
    NetLibraries().ssl_ctx_set_ex_data(ctx, ProtocolIndex(), self);
    NetLibraries().ssl_ctx_set_verify(ctx, SSL_VERIFY_PEER, &VerifyCallback);
    return CURLE_OK;
}

} // namespace

int TlsVerify(stTlsPeer* peer, int preverifyOk, void* storeCtx)
{
    auto* store = static_cast<X509_STORE_CTX*>(storeCtx);
    X509* leaf = NetLibraries().x509_store_ctx_get0_cert(store);
    if (!leaf)
        return preverifyOk;
    // Fingerprint returns an empty text when the digest fails, so the test for a non-empty trusted
    // value keeps that from matching an unset one.
    const wxString print = Fingerprint(leaf);
    // Exactly the certificate the user accepted for this peer passes, whatever its chain.
    if (!peer->m_strTrustedFingerprint.empty() &&
        print.CmpNoCase(peer->m_strTrustedFingerprint) == 0) {
        // libcurl reads the verify result again after the handshake.
        NetLibraries().x509_store_ctx_set_error(store, X509_V_OK);
        return 1;
    }
    stPeerCertificate& seen = peer->m_seen;
    wxString reason;
    if (!preverifyOk)
        reason = wxString::FromUTF8(
            NetLibraries().x509_verify_cert_error_string(NetLibraries().x509_store_ctx_get_error(store)));
    const int depth = NetLibraries().x509_store_ctx_get_error_depth(store);
    // The callback runs for several chain depths, but the name belongs to the leaf at depth 0. It
    // is checked only where the chain passed, so a chain error keeps its own reason.
    if (depth == 0 && preverifyOk && !NamesHost(leaf, std::string(peer->m_strHost.utf8_str())))
        reason = "the certificate does not name " + peer->m_strHost;
    // The first failure fills the record; a later one still returns 0 but does not overwrite it.
    if (!reason.empty() && !seen.m_bSeen) {
        seen.m_bSeen = true;
        seen.m_strFingerprint = print;
        seen.m_strSubject = NameText(NetLibraries().x509_get_subject_name(leaf));
        seen.m_strIssuer = NameText(NetLibraries().x509_get_issuer_name(leaf));
        seen.m_strNotBefore = TimeText(NetLibraries().x509_get0_notbefore(leaf));
        seen.m_strNotAfter = TimeText(NetLibraries().x509_get0_notafter(leaf));
        seen.m_strReason = reason;
    }
    return reason.empty() ? 1 : 0;
}

void SetTlsHostCheck(CURL* curl, bool bCheckHost)
{
    NetLibraries().easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 makes libcurl require a matching name and 0 skips its check; NamesHost runs in either
    // case.
    NetLibraries().easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, bCheckHost ? 2L : 0L);
}

void InstallTlsTrust(CURL* curl, stTlsPeer* peer)
{
    NetLibraries().easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &ContextHook);
    NetLibraries().easy_setopt(curl, CURLOPT_SSL_CTX_DATA, peer);
    SetTlsHostCheck(curl, true);
}

} // namespace orv
