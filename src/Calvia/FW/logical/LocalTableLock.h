#pragma once

#include <mutex>

namespace clientframework {

// Serialises the transactions of the local one-row tables between threads.
// They share one connection, on which a second BEGIN while another thread's
// transaction is open is a database error that ends the program; holding
// this lock around every delete-and-insert rewrite keeps them apart.
class CLocalTableLock final {
public:
    // Recursive: a rewrite inside an explicit transaction of the same
    // thread takes it again.
    static std::recursive_mutex& mutex();
    // For transactions opened and closed by two calls: beginTransaction
    // takes the lock, the matching commitTransaction of the same thread
    // gives it back; a commit without a begin of this thread releases
    // nothing.
    static void lockForTransaction();
    static void unlockAfterTransaction();
};

} // namespace clientframework
