#pragma once

#include <memory>

namespace comm_method {
class CUnInitFunManager;
} // namespace comm_method

namespace tirel {
class IEncryption;
class IHTTPClient;
struct VextorInitParams;
} // namespace tirel

namespace clientframework {

// Starts, once per process, the libraries through which the client reaches
// the service and the devices: portable runtime, device SDK, device user
// ids, network library, cloud pass-through, the communication layer with the
// client's HTTP and encryption adapters, multimedia library. Each started
// library registers its stop in the communication clean-up list. False when
// the libraries were already started in this process (nothing is started
// then); a single library that fails to start does not make it false.
bool initCommunicationLibraries();
// Runs the communication clean-up list from the last step to the first.
// False when the libraries were never started. The started flag stays set,
// so a later start-up in this process returns false: call it at most once.
bool uninitCommunicationLibraries();

// The start and stop calls of the start-up, in its order, replaceable so
// that a test can record the order and make a start fail.
struct CommunicationLibraryCalls {
    int (*zyrInit)();
    int (*zyrFini)();
    int (*mixepInit)();
    int (*mixepCleanup)();
    void (*createDeviceUserIDManager)();
    int (*brantixInit)();
    int (*brantixUnInit)();
    bool (*zirkInit)();
    bool (*zirkFini)();
    bool (*vextorInit)(const tirel::VextorInitParams&);
    void (*vextorUnInit)();
    bool (*sirrowInit)();
    void (*sirrowUninit)();
};
// The real calls.
CommunicationLibraryCalls defaultCommunicationLibraryCalls();
void setCommunicationLibraryCallsForTesting(const CommunicationLibraryCalls& calls);
// Clears the started flag and empties the clean-up list (the calls stay).
void resetCommunicationLibrariesForTesting();
comm_method::CUnInitFunManager& communicationCleanUpListForTesting();

// Adapters of the kind the start-up hands to the communication layer, for
// tests that drive one directly.
std::unique_ptr<tirel::IHTTPClient> makeHTTPClientWrapForTesting();
std::unique_ptr<tirel::IEncryption> makeEncryptionWrapForTesting();

} // namespace clientframework
