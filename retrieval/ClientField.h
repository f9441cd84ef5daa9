#pragma once
// A main-window field (FHTTP, IdHTTP1, LKIm) that refers to an HTTP client
// for as long as the client exists.

namespace quillane {

class HttpClient;

/// Points `field` at `client` now and back at nothing when it goes; make it
/// right after the client and let it go before the client does.
class ClientField {
public:
    ClientField(HttpClient*& field, HttpClient& client) : m_field(field) { m_field = &client; }
    ~ClientField() { m_field = nullptr; }
    ClientField(const ClientField&) = delete;
    ClientField& operator=(const ClientField&) = delete;

private:
    HttpClient*& m_field;
};

}  // namespace quillane
