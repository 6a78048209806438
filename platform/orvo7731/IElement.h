#pragma once

// An element of a group (a camera, ...) as the client-logic library hands it
// out and the UI data library's models hold it: the service's element record
// kept current by its pushes. An element object keeps its identity (the
// same pointer for the same GUID) for the life of the group manager that
// made it, also after it left its group; every member may be called from any
// thread.

#include <string>

namespace orvo7731 {

class IElement {
public:
    // The kind numbers of the service's "elementType"; other numbers may
    // arrive and are passed on unchanged.
    enum ElementType : int {
        ELEMENT_TYPE_CAMERA = 1,
    };

    virtual ~IElement() = default;

    // The service's element type (ElementType, or any other number it sent).
    virtual int GetElementType() const = 0;
    // The element's GUID: the identity under which the client addresses it
    // (for a camera: the camera GUID).
    virtual std::string GetID() const = 0;
    // The element's display name (UTF-8).
    virtual std::string GetName() const = 0;
    // The GUID of the group that holds it; empty once it left every group.
    virtual std::string GetGroupID() const = 0;
    // The resource behind the element (a camera's channel GUID).
    virtual std::string GetResourceID() const = 0;
    // The GUID of the resource's device.
    virtual std::string GetDeviceGuid() const = 0;
    // The service's order number of the element inside its group.
    virtual int GetSequence() const = 0;
    // The element's availability as the service reports it.
    virtual bool IsOnline() const = 0;
    virtual bool IsEnabled() const = 0;
    // The element's extension text as the service keeps it (empty: none).
    virtual std::string GetExtInfo() const = 0;
};

} // namespace orvo7731
