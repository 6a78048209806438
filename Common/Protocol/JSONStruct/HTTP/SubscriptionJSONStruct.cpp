/*
 * Lists the keys of the subscription bodies and of the two text-conversion exchanges.
 * EncryptionInfo is answered by CiphertextListData and DecryptionInfo by PlaintextListData. A
 * reply holds pairs, so a converted text can be matched to the given one by content and not by
 * position alone.
 */
#include "Common/Protocol/JSONStruct/HTTP/SubscriptionJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

PROTOCOL_KEY_TABLE_METHODS(Subscribe)

const KeyTable<Subscribe>& Subscribe::Keys()
{
    using T = Subscribe;
    static const KeyTable<T> keys({ { "typeList", &T::typeList } }, KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(Unsubscribe)

const KeyTable<Unsubscribe>& Unsubscribe::Keys()
{
    using T = Unsubscribe;
    // The same key as in Subscribe: the content doesn't tell the two bodies apart, only the type
    // does.
    static const KeyTable<T> keys({ { "typeList", &T::typeList } }, KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(EncryptionInfo)

const KeyTable<EncryptionInfo>& EncryptionInfo::Keys()
{
    using T = EncryptionInfo;
    static const KeyTable<T> keys({ { "plaintextList", &T::plaintextList } }, KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(Ciphertext)

const KeyTable<Ciphertext>& Ciphertext::Keys()
{
    using T = Ciphertext;
    static const KeyTable<T> keys(
        { { "plaintext", &T::plaintext }, { "ciphertext", &T::ciphertext } }, KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(CiphertextListData)

const KeyTable<CiphertextListData>& CiphertextListData::Keys()
{
    using T = CiphertextListData;
    // The elements are Ciphertext pairs, while DecryptionInfo reads plain strings under this same
    // key; to decrypt a reply's texts, take the "ciphertext" out of each pair first.
    static const KeyTable<T> keys({ { "ciphertextList", &T::ciphertextList } }, KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(DecryptionInfo)

const KeyTable<DecryptionInfo>& DecryptionInfo::Keys()
{
    using T = DecryptionInfo;
    static const KeyTable<T> keys({ { "ciphertextList", &T::ciphertextList } }, KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(Plaintext)

const KeyTable<Plaintext>& Plaintext::Keys()
{
    using T = Plaintext;
    // The reverse order of Ciphertext's table: the given text comes first, here the encrypted one.
    static const KeyTable<T> keys(
        { { "ciphertext", &T::ciphertext }, { "plaintext", &T::plaintext } }, KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(PlaintextListData)

const KeyTable<PlaintextListData>& PlaintextListData::Keys()
{
    using T = PlaintextListData;
    static const KeyTable<T> keys({ { "plaintextList", &T::plaintextList } }, KeyRecording::None);
    return keys;
}

} // namespace protocol
