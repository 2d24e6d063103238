// OpenSSL as the independent reference for the cipher and Base64 tests.
#pragma once

#include <openssl/evp.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ormilo::test {

using Bytes = std::vector<unsigned char>;

inline Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Reads digit pairs, "0aff" giving {10, 255}; an odd last digit is ignored, and std::stoi throws
// if a pair does not start with a hex digit.
inline Bytes FromHex(const std::string& hex) {
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// One OpenSSL EVP pass; nothing when OpenSSL refuses (bad padding, partial block).
inline std::optional<Bytes> OpenSslCipher(const EVP_CIPHER* cipher, bool encrypt, const Bytes& key,
                                          const Bytes& iv, const Bytes& input, bool padding) {
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  EVP_CIPHER_CTX_free);
    // An empty iv is passed as null, for modes such as ECB that take none. The key goes in as a
    // bare pointer, so it must be as long as the cipher expects.
    if (!EVP_CipherInit_ex(context.get(), cipher, nullptr, key.data(), iv.empty() ? nullptr : iv.data(),
                           encrypt))
        return std::nullopt;
    // Padding is set after the initialisation and before any data. With it off, input that is not
    // a whole number of blocks fails in the final call.
    EVP_CIPHER_CTX_set_padding(context.get(), padding ? 1 : 0);
    // Leaves room for padding: 16 bytes encrypted with AES and PKCS#7 become 32, and the buffer
    // holds 48.
    Bytes output(input.size() + 32);
    int updated = 0;
    int finished = 0;
    if (!EVP_CipherUpdate(context.get(), output.data(), &updated, input.data(),
                          static_cast<int>(input.size())) ||
        !EVP_CipherFinal_ex(context.get(), output.data() + updated, &finished))
        return std::nullopt;
    output.resize(static_cast<size_t>(updated + finished));
    return output;
}

inline std::string OpenSslBase64Encode(const Bytes& input) {
    // Four characters for every started group of three bytes, plus the zero byte that
    // EVP_EncodeBlock appends. Four input bytes need 9, and the resize cuts the text to 8.
    std::string text(4 * ((input.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), input.data(),
                                       static_cast<int>(input.size()));
    text.resize(static_cast<size_t>(length));
    return text;
}

inline std::optional<Bytes> OpenSslBase64Decode(const std::string& text) {
    Bytes output(text.size() / 4 * 3 + 3);
    const int length = EVP_DecodeBlock(output.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    if (length < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as decoded zero bytes: "TQ==" returns 3, and two '=' signs
    // leave the one byte 'M'.
    size_t fill = 0;
    for (size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) ++fill;
    output.resize(static_cast<size_t>(length) - fill);
    return output;
}

// The report text inside a report body: Base64, then AES-128-ECB with PKCS#7 under key.
inline std::optional<std::string> DecipherReportBody(const std::string& body, const Bytes& key) {
    const std::optional<Bytes> cipher = OpenSslBase64Decode(body);
    if (!cipher) return std::nullopt;
    // The empty iv is deliberate, as ECB has none. A wrong key usually shows up as bad padding and
    // so as no result.
    const std::optional<Bytes> plain = OpenSslCipher(EVP_aes_128_ecb(), false, key, {}, *cipher, true);
    if (!plain) return std::nullopt;
    return std::string(plain->begin(), plain->end());
}

}  // namespace ormilo::test
