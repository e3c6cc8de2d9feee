#pragma once
// TLS peer checks of FTPS connections on top of libcurl's OpenSSL verification. The
// verify callback records the certificate the server showed and why it failed, so that
// the user can be asked, and trusts a certificate the user accepted by its SHA-256
// fingerprint, for that certificate only. With a trusted fingerprint set, libcurl's name
// check is off and the callback checks the name of every other certificate itself.
namespace orv {

class NetProtocolCurl;

// Sets the peer options (verify peer, verify host unless bCheckHost is false) and the
// SSL context hook on the protocol's easy handle.
void InstallTlsTrust(NetProtocolCurl* protocol);
void SetTlsHostCheck(NetProtocolCurl* protocol, bool bCheckHost);
int TlsVerify(NetProtocolCurl* protocol, int preverifyOk, void* storeCtx);

} // namespace orv
