#pragma once

// An element of a group (a camera, ...) as the UI data library's models hold
// it. Only its kind is declared so far; the operations come with the models.

namespace orvo7731 {

class IElement {
public:
    // The kind numbers of the service's "elementType"; other numbers may
    // arrive and are passed on unchanged.
    enum ElementType : int {
        ELEMENT_TYPE_CAMERA = 1,
    };

    virtual ~IElement() = default;
};

} // namespace orvo7731
