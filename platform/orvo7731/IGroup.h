#pragma once

// A group of the service with its elements, as the client-logic library
// hands it out. A group object keeps its identity for the life of the group
// manager that made it; every member may be called from any thread.

#include <memory>
#include <string>
#include <vector>

#include "platform/orvo7731/IElement.h"

namespace orvo7731 {

class IGroup {
public:
    virtual ~IGroup() = default;

    virtual std::string GetID() const = 0;
    virtual std::string GetName() const = 0;
    // The service's order number among the groups.
    virtual int GetSequence() const = 0;
    // The service's element type of the group (1 cameras).
    virtual int GetElementType() const = 0;
    // Whether the service made the group for one device ("importGroup").
    virtual bool IsByDevice() const = 0;
    // The group's elements now, in the service's order.
    virtual std::vector<std::shared_ptr<IElement>> GetElements() const = 0;
};

} // namespace orvo7731
