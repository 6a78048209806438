#pragma once

#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

// Subscribing to types and having the service encrypt or decrypt lists of
// texts. None of these bodies records the keys it finds.
// The same key names a list of texts in a request and a list of pairs in the
// reply of the other direction ("plaintextList", "ciphertextList").

namespace protocol {

struct Subscribe final : IInboundData {
    explicit Subscribe(const cJSON* item = nullptr) { Parse(item); }
    std::vector<std::string> typeList;
    PROTOCOL_KEY_TABLE(Subscribe)
    const char* GetTypeName() const override { return "subscribe"; }
};

struct Unsubscribe final : IInboundData {
    explicit Unsubscribe(const cJSON* item = nullptr) { Parse(item); }
    std::vector<std::string> typeList;
    PROTOCOL_KEY_TABLE(Unsubscribe)
    const char* GetTypeName() const override { return "unsubscribe"; }
};

// The texts to encrypt.
struct EncryptionInfo final : IInboundData {
    explicit EncryptionInfo(const cJSON* item = nullptr) { Parse(item); }
    std::vector<std::string> plaintextList;
    PROTOCOL_KEY_TABLE(EncryptionInfo)
    const char* GetTypeName() const override { return "encryptionInfo"; }
};

// A text given for encryption and its encrypted form ("plaintext" first).
struct Ciphertext final : IReturnData {
    explicit Ciphertext(const cJSON* item = nullptr) { Parse(item); }
    std::string plaintext;
    std::string ciphertext;
    PROTOCOL_KEY_TABLE(Ciphertext)
};

struct CiphertextListData final : IReturnData {
    explicit CiphertextListData(const cJSON* item = nullptr) { Parse(item); }
    std::vector<Ciphertext> ciphertextList;
    PROTOCOL_KEY_TABLE(CiphertextListData)
};

// The texts to decrypt.
struct DecryptionInfo final : IInboundData {
    explicit DecryptionInfo(const cJSON* item = nullptr) { Parse(item); }
    std::vector<std::string> ciphertextList;
    PROTOCOL_KEY_TABLE(DecryptionInfo)
    const char* GetTypeName() const override { return "decryptionInfo"; }
};

// A text given for decryption and its decrypted form ("ciphertext" first).
struct Plaintext final : IReturnData {
    explicit Plaintext(const cJSON* item = nullptr) { Parse(item); }
    std::string ciphertext;
    std::string plaintext;
    PROTOCOL_KEY_TABLE(Plaintext)
};

struct PlaintextListData final : IReturnData {
    explicit PlaintextListData(const cJSON* item = nullptr) { Parse(item); }
    std::vector<Plaintext> plaintextList;
    PROTOCOL_KEY_TABLE(PlaintextListData)
};

} // namespace protocol
