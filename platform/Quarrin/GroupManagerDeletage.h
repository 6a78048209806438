#pragma once

// The client-logic library's group-manager delegate: the source of groups
// and elements for the client's pages. For now only its construction; the
// pages that read groups grow it.

namespace quarrin {

class CGroupManagerDeletage final {
public:
    CGroupManagerDeletage();
    ~CGroupManagerDeletage();
    CGroupManagerDeletage(const CGroupManagerDeletage&) = delete;
    CGroupManagerDeletage& operator=(const CGroupManagerDeletage&) = delete;
};

} // namespace quarrin
