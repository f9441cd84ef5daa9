#pragma once
// Throwaway certificates for the HTTPS stand-in, made fresh once per process
// with OpenSSL: an authority the tests trust, and server certificates signed
// by it (or by a second authority nobody trusts).

#include <string>

namespace quillane::test {

struct CertificateAndKey {
    std::string certificatePem;
    std::string privateKeyPem;
};

struct TestCertificates {
    /// The trusted authority's own certificate.
    std::string authorityPem;
    /// An authority of the very same name with a key of its own: it signed
    /// none of the certificates below.
    std::string impostorAuthorityPem;
    /// For DNS "localhost" and IP 127.0.0.1, valid now.
    CertificateAndKey good;
    /// Valid now, but only for "wrong-host.invalid" and 10.255.255.1.
    CertificateAndKey wrongHost;
    /// For localhost and 127.0.0.1, but its validity ended yesterday.
    CertificateAndKey expired;
    /// For localhost and 127.0.0.1, valid now, signed by an untrusted authority.
    CertificateAndKey untrusted;
    /// Valid now for the service's channel picture hosts alone,
    /// yt3.googleusercontent.com and yt3.ggpht.com: the stand-in plays them
    /// under their own names.
    CertificateAndKey pictureHost;
};

/// Made on first use, thread-safely; the same set for the whole process.
const TestCertificates& Certificates();

/// Files the certificate `pem` in `folder` as c_rehash would, under its
/// subject's hash: "<hash>.0", or the next free number when another
/// certificate of that name is there. Returns the file's path.
std::string FileUnderSubjectHash(const std::string& folder, const std::string& pem);

}  // namespace quillane::test
