/*
 * Generates, once per process, a set of throwaway ECDSA P-256 certificates with OpenSSL and keeps
 * each one only as PEM text. One authority signs server certificates for local names, for a wrong
 * host, for the picture hosts, and one whose validity has already ended. An impostor authority
 * carries the same common name under another key, and an unrelated authority signs one more local
 * certificate. FileUnderSubjectHash stores a PEM under the <hash>.<n> names that OpenSSL
 * certificate folders use.
 */
#include "TestCertificates.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace quillane::test {

namespace {

// Deleters that let unique_ptr free each OpenSSL object with its own free function.
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct ExtFree {
    void operator()(X509_EXTENSION* e) const { X509_EXTENSION_free(e); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void Check(bool ok, const char* what)
{
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

Key NewKey()
{
    // Each call gives a fresh P-256 key; a null result throws.
    Key key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "key generation");
    return key;
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    // No configuration database is attached, so values such as "hash" or "keyid:always" must stand
    // alone.
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    std::unique_ptr<X509_EXTENSION, ExtFree> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
    Check(ext != nullptr, "extension");
    Check(X509_add_ext(cert, ext.get(), -1) == 1, "add extension");
}

// Atomic and shared, so every certificate made in the process gets a distinct serial number,
// starting at 1.
std::atomic<long> g_serial{1};

// Whether both halves of the certificate's ECDSA P-256 signature take 32 bytes.
bool FullLengthSignature(const X509* cert)
{
    const ASN1_BIT_STRING* signature = nullptr;
    X509_get0_signature(&signature, nullptr, cert);
    // The signature's DER is parsed back into its r and s values.
    const unsigned char* der = ASN1_STRING_get0_data(signature);
    std::unique_ptr<ECDSA_SIG, decltype(&ECDSA_SIG_free)> parsed(
        d2i_ECDSA_SIG(nullptr, &der, ASN1_STRING_length(signature)), &ECDSA_SIG_free);
    Check(parsed != nullptr, "reading the signature");
    const BIGNUM* r = nullptr;
    const BIGNUM* s = nullptr;
    ECDSA_SIG_get0(parsed.get(), &r, &s);
    // BN_num_bytes drops leading zero bytes, so a value whose top byte is zero counts as 31.
    return BN_num_bytes(r) == 32 && BN_num_bytes(s) == 32;
}

// A certificate for `subjectKey`, valid from now + fromSeconds to now +
// toSeconds, signed by issuerKey (self-signed when issuer is null).
Cert MakeCertificate(const char* commonName, EVP_PKEY* subjectKey, X509* issuer, EVP_PKEY* issuerKey, bool authority,
                     const char* altNames, long fromSeconds, long toSeconds)
{
    Cert cert(X509_new());
    Check(cert != nullptr, "allocation");
    // Zero-based, so 2 means an X.509 v3 certificate, which the extensions need.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), g_serial++);
    // Both bounds are offsets in seconds from the current time.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), fromSeconds);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), toSeconds);
    X509_set_pubkey(cert.get(), subjectKey);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // For a self-signed certificate, the signer and issuer name are the certificate's own.
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));

    // Authorities get a subject key identifier first, which "keyid:always" on their leaf
    // certificates reads.
    AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    if (authority) {
        AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
        AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        AddExtension(cert.get(), signer, NID_subject_alt_name, altNames);
    }
    // Wine's certificate chain check reads an ECDSA signature whose r or s
    // is shorter than the curve's 32 bytes (about one signature in 128) as
    // invalid (CERT_TRUST_IS_NOT_SIGNATURE_VALID), and every handshake of the
    // process then fails. A new signature has a new random r and s.
    do {
        // With no issuer key, the certificate signs itself with its subject key.
        Check(X509_sign(cert.get(), issuerKey ? issuerKey : subjectKey, EVP_sha256()) > 0, "signing");
    } while (!FullLengthSignature(cert.get()));
    return cert;
}

std::string BioText(BIO* bio)
{
    char* data = nullptr;
    // The pointer refers to the BIO's buffer, so the text is copied before the BIO is freed.
    long size = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<size_t>(size));
}

std::string CertificatePem(X509* cert)
{
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    Check(bio && PEM_write_bio_X509(bio.get(), cert) == 1, "certificate PEM");
    return BioText(bio.get());
}

std::string KeyPem(EVP_PKEY* key)
{
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    // Written with no cipher, so the key PEM is unencrypted.
    Check(bio && PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "key PEM");
    return BioText(bio.get());
}

constexpr long kDay = 24 * 60 * 60;
constexpr const char* kLocalNames = "DNS:localhost,IP:127.0.0.1";

CertificateAndKey ServerCertificate(X509* issuer, EVP_PKEY* issuerKey, const char* altNames, long from, long to)
{
    // Each server certificate gets its own new key.
    Key key = NewKey();
    Cert cert = MakeCertificate("Quillane test server", key.get(), issuer, issuerKey, false, altNames, from, to);
    return {CertificatePem(cert.get()), KeyPem(key.get())};
}

TestCertificates Generate()
{
    TestCertificates set;
    Key authorityKey = NewKey();
    // Valid from a day ago to a week ahead, like every certificate here except the one that has
    // already expired.
    Cert authority = MakeCertificate("Quillane throwaway test authority", authorityKey.get(), nullptr, nullptr, true,
                                     nullptr, -kDay, 7 * kDay);
    set.authorityPem = CertificatePem(authority.get());
    set.good = ServerCertificate(authority.get(), authorityKey.get(), kLocalNames, -kDay, 7 * kDay);
    set.wrongHost = ServerCertificate(authority.get(), authorityKey.get(), "DNS:wrong-host.invalid,IP:10.255.255.1",
                                      -kDay, 7 * kDay);
    set.pictureHost = ServerCertificate(authority.get(), authorityKey.get(),
                                        "DNS:yt3.googleusercontent.com,DNS:yt3.ggpht.com", -kDay, 7 * kDay);
    // Valid from three days ago to one day ago, so it has already ended.
    set.expired = ServerCertificate(authority.get(), authorityKey.get(), kLocalNames, -3 * kDay, -kDay);
    Key impostorKey = NewKey();
    // Same subject as the real authority but another key, so it matches by name and fails by
    // signature.
    Cert impostor = MakeCertificate("Quillane throwaway test authority", impostorKey.get(), nullptr, nullptr, true,
                                    nullptr, -kDay, 7 * kDay);
    set.impostorAuthorityPem = CertificatePem(impostor.get());

    Key strangerKey = NewKey();
    Cert stranger = MakeCertificate("Quillane untrusted authority", strangerKey.get(), nullptr, nullptr, true, nullptr,
                                    -kDay, 7 * kDay);
    // Signed by an authority outside the set's PEMs, so its chain leads to no authority given to
    // the tests.
    set.untrusted = ServerCertificate(stranger.get(), strangerKey.get(), kLocalNames, -kDay, 7 * kDay);
    return set;
}

}  // namespace

const TestCertificates& Certificates()
{
    // A function-local static: the first caller pays for key generation, and C++ makes that first
    // setup run only once across threads.
    static const TestCertificates set = Generate();
    return set;
}

std::string FileUnderSubjectHash(const std::string& folder, const std::string& pem)
{
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    Cert cert(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    Check(cert != nullptr, "reading a certificate");
    char hash[16];
    // The subject hash is printed as eight hex digits.
    std::snprintf(hash, sizeof hash, "%08lx", X509_subject_name_hash(cert.get()));
    // Takes the first free suffix. The authority and the impostor have the same subject, so stored
    // in one folder they become <hash>.0 and <hash>.1.
    for (int n = 0;; ++n) {
        const std::string path = folder + "/" + hash + "." + std::to_string(n);
        if (std::filesystem::exists(path)) continue;
        std::ofstream(path, std::ios::binary) << pem;
        return path;
    }
}

}  // namespace quillane::test
